/*
 * Builds the QR dialog and keeps it current. The constructor lays out a URL choice, one ticked or
 * unticked row per contact field and a size box. It then picks the starting choice and connects
 * every control to refresh(). refresh() enables the controls of the chosen kind, encodes
 * payload(), and shows the preview and a note, or disables the make button. payload() is always
 * derived from origin(), so the bytes previewed, the bytes made and the recipe recorded cannot
 * disagree.
 */
#include "QrDialog.h"

#include "QrCode.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Side of the preview label in pixels, also used as the note's width so the side column stays one
// width.
constexpr int previewSide = 160;

// Indexed by the field's own value, not by row, so it must follow QrContact::Field's order.
const char16_t* const fieldCaptions[QrContact::fieldCount] = {
    u"氏名", u"会社名", u"電話", u"メール", u"住所", u"携帯", u"URL", u"役職", u"部署"};

// The rows in the order a card reads, whatever the fields' indexes.
constexpr QrContact::Field rowOrder[QrContact::fieldCount] = {
    QrContact::Name,  QrContact::Company, QrContact::Department,
    QrContact::Title, QrContact::Phone,   QrContact::Mobile,
    QrContact::Mail,  QrContact::Url,     QrContact::Address};

} // namespace

QrDialog::QrDialog(const QrContact& guessed, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("QrDialog"));
    setWindowTitle(caption());

    m_urlChoice = new QRadioButton(QStringLiteral("URL"), this);
    m_urlChoice->setObjectName(QStringLiteral("QrUrlChoice"));
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("QrUrl"));
    m_url->setPlaceholderText(QStringLiteral("https://"));
    // The card's web address is the likely URL; set before the field is watched, so that
    // it does not choose the URL over the contact.
    m_url->setText(guessed.field(QrContact::Url));
    m_contactChoice = new QRadioButton(QStringLiteral("連絡先（名刺の文字から）"), this);
    m_contactChoice->setObjectName(QStringLiteral("QrContactChoice"));

    auto* fields = new QGridLayout;
    // Rows go in reading order, but every widget and source is stored at its field index f, the
    // index origin() and the accessors use.
    for (int row = 0; row < QrContact::fieldCount; ++row) {
        const int f = rowOrder[row];
        const QString text = guessed.field(QrContact::Field(f));
        m_sources[f] = guessed.source(QrContact::Field(f));
        m_checks[f] = new QCheckBox(QString::fromUtf16(fieldCaptions[f]), this);
        m_checks[f]->setObjectName(QStringLiteral("QrFieldCheck_%1").arg(f));
        // A field the guess filled starts ticked; an empty one starts unticked.
        m_checks[f]->setChecked(!text.isEmpty());
        m_inputs[f] = new QLineEdit(text, this);
        m_inputs[f]->setObjectName(QStringLiteral("QrField_%1").arg(f));
        m_inputs[f]->setMinimumWidth(260);
        fields->addWidget(m_checks[f], row, 0);
        fields->addWidget(m_inputs[f], row, 1);
        connect(m_checks[f], &QCheckBox::toggled, this, &QrDialog::refresh);
        // textEdited comes only from the user's typing, not from setText, so filling fields in
        // code ticks nothing; clearing a field leaves its tick as it was.
        connect(m_inputs[f], &QLineEdit::textEdited, this, [this, f] {
            // Typing in a field means it should be in the code.
            if (!m_inputs[f]->text().trimmed().isEmpty())
                m_checks[f]->setChecked(true);
            refresh();
        });
    }
    fields->setContentsMargins(24, 0, 0, 0);

    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("QrSize"));
    m_size->setRange(10, 30);
    m_size->setValue(20);
    m_size->setSuffix(QStringLiteral(" mm"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("大きさ（余白を含む一辺）"), this));
    sizeRow->addWidget(m_size);
    sizeRow->addStretch();

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("QrPreview"));
    m_preview->setFixedSize(previewSide, previewSide);
    m_preview->setAlignment(Qt::AlignCenter);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("QrNote"));
    m_note->setWordWrap(true);
    m_note->setFixedWidth(previewSide);
    m_note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Four lines is more than the longest note refresh() writes (three), so the note's height does
    // not change with the code.
    m_note->setMinimumHeight(4 * m_note->fontMetrics().lineSpacing());

    m_make = new QPushButton(QStringLiteral("作成"), this);
    m_make->setObjectName(QStringLiteral("QrMake"));
    m_make->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("QrCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_make);
    buttons->addWidget(cancel);

    auto* choices = new QVBoxLayout;
    choices->addWidget(m_urlChoice);
    choices->addWidget(m_url);
    choices->addSpacing(8);
    choices->addWidget(m_contactChoice);
    choices->addLayout(fields);
    choices->addSpacing(8);
    choices->addLayout(sizeRow);
    choices->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(m_preview);
    side->addWidget(m_note);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(choices, 1);
    body->addLayout(side);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(body);
    whole->addLayout(buttons);

    // A card with contact data found starts with the contact; any other with the URL.
    bool found = false;
    // Run before the toggled connections below, so choosing the starting kind calls no refresh();
    // the single refresh() at the end does it.
    for (QCheckBox* box : m_checks)
        found = found || box->isChecked();
    (found ? m_contactChoice : m_urlChoice)->setChecked(true);

    // The two radio buttons share a parent and are auto-exclusive, so one button's toggled signal
    // covers a change either way.
    connect(m_urlChoice, &QRadioButton::toggled, this, &QrDialog::refresh);
    // Unlike textEdited, textChanged fires for any change; a non-empty URL switches to the URL
    // choice, while emptying it switches nothing back.
    connect(m_url, &QLineEdit::textChanged, this, [this] {
        if (!m_url->text().isEmpty())
            m_urlChoice->setChecked(true);
        refresh();
    });
    connect(m_size, &QSpinBox::valueChanged, this, &QrDialog::refresh);
    connect(m_make, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

QrDialog::Kind QrDialog::kind() const {
    return m_urlChoice->isChecked() ? Kind::Url : Kind::Contact;
}

QByteArray QrDialog::payload() const {
    const QrOrigin made = origin();
    // Built from origin() so that the encoded bytes match what is recorded beside the saved
    // picture.
    return made.kind == QrOrigin::Kind::Url ? made.url.toUtf8() : made.contactFor();
}

QrOrigin QrDialog::origin() const {
    QrOrigin made;
    if (kind() == Kind::Url) {
        made.kind = QrOrigin::Kind::Url;
        // A URL goes in as its ASCII form (Japanese in it percent-encoded), which every
        // reader opens alike; "example.com" gets its scheme.
        made.url = QrContact::encodedUrl(m_url->text());
        return made;
    }
    made.kind = QrOrigin::Kind::Contact;
    // Every field is recorded, ticked or not, with its trimmed text and the item it came from.
    for (int f = 0; f < QrContact::fieldCount; ++f)
        made.fields[f] = {m_checks[f]->isChecked(), m_sources[f], m_inputs[f]->text().trimmed()};
    return made;
}

int QrDialog::sizeMm() const {
    return m_size->value();
}

void QrDialog::refresh() {
    const bool url = kind() == Kind::Url;
    m_url->setEnabled(url);
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        m_checks[f]->setEnabled(!url);
        m_inputs[f]->setEnabled(!url);
    }
    const QByteArray bytes = payload();
    // An empty payload or one too long for a code both give no code and a disabled make button.
    const std::optional<QrCode> code = QrCode::encode(bytes);
    m_make->setEnabled(code.has_value());
    if (!code) {
        m_preview->clear();
        // Nothing to encode shows no note; only a payload that fails to fit says it is too long.
        m_note->setText(bytes.isEmpty() ? QString() : tooLongText());
        return;
    }
    // For 25 modules a side, 160 / 25 gives 6 pixels per module; above 160 modules the division
    // gives 0, so at least 1 is kept.
    const int k = std::max(1, previewSide / code->sideModules());
    QImage picture = code->picture(k);
    // The largest codes have more modules than the preview has pixels: shown whole, smaller.
    if (picture.width() > previewSide)
        picture =
            picture.scaled(previewSide, previewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(QPixmap::fromImage(picture));
    // Phones read modules from about 0.25 mm on a printed card.
    const double moduleMm = double(sizeMm()) / code->sideModules();
    m_note->setText(
        QStringLiteral("%1 x %1 モジュール\n1モジュール %2 mm")
            .arg(code->modules())
            .arg(moduleMm, 0, 'f', 2) +
        (moduleMm < 0.25 ? QStringLiteral("\n小さすぎて読み取れないことがあります") : QString()));
}
