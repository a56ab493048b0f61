#include "TestMain.h"

#include "CardDesign.h"
#include "CardDocumentReader.h"
#include "DesignHistory.h"
#include "ItemNumbering.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using Field = PaperFields::Field;
using Merge = DesignHistory::Merge;

namespace {

QImage filled(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A design away from a new card, so that undoing a change cannot land on the defaults
// by chance.
void edited(CardDesign& design) {
    design.setItemText(0, QStringLiteral("山田 太郎"));
    design.setItemPlace(0, 7.5f, 9.f);
    design.setItemPlace(4, 30.f, 33.f);
    ItemStyle style = design.itemStyle(2);
    style.bold = true;
    design.setItemStyle(2, style);
    design.setOnePointPicture(QStringLiteral("/a.bmp"), filled(QSize(40, 30), Qt::red));
    design.setOnePointShown(1);
    design.setCardColour(QColor(250, 250, 200));
    design.setPaperText(PaperFields::Field::MarginTop, QStringLiteral("3"));
}

using Change = std::function<void(CardDesign&)>;

} // namespace

Q_DECLARE_METATYPE(Change)

// The design's undo history: what a step holds, how steps merge and close, the saved
// state and name, and the bound on memory.
class TestDesignHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyKindOfChangeIsOneStep_data();
    void everyKindOfChangeIsOneStep();
    void cardSizeChangeComesBackWithItsPlaces();
    void typingInOneFieldIsOneStep();
    void typingBackToTheStartLeavesNoStep();
    void heldButtonIsOneStepPerPress();
    void changesCloseWhenTheEventIsDone();
    void stepScopeHoldsEverything();
    void savedStateAndName();
    void absorbedChangesAreNoStep();
    void picturesAreSharedNotCopied();
    void pictureBudgetDropsOldestSteps();
    void stepLimit();
    void oneSnapshotPerStepBringsBackEveryState();
    void namesFollowTheCommandThatGaveThem();
};

void TestDesignHistory::everyKindOfChangeIsOneStep_data() {
    QTest::addColumn<Change>("change");
    const QImage other = filled(QSize(20, 20), Qt::blue);
    QTest::newRow("item text") << Change([](CardDesign& d) { d.setItemText(3, "abc"); });
    QTest::newRow("style") << Change([](CardDesign& d) {
        ItemStyle s = d.itemStyle(3);
        s.pointSize = 20;
        s.colour = Qt::red;
        s.italic = true;
        d.setItemStyle(3, s);
    });
    QTest::newRow("style to all") << Change([](CardDesign& d) {
        for (int i = 0; i < CardDesign::itemCount; ++i) {
            ItemStyle s = d.itemStyle(i);
            s.fontName = QStringLiteral("IPAGothic");
            d.setItemStyle(i, s);
        }
    });
    QTest::newRow("nudge") << Change(
        [](CardDesign& d) { d.nudgeItem(0, cardrules::NudgeDirection::Right); });
    QTest::newRow("centre") << Change([](CardDesign& d) { d.centreItem(5); });
    QTest::newRow("reset places") << Change([](CardDesign& d) { d.applyDefaultLayout(); });
    QTest::newRow("picture load") << Change(
        [other](CardDesign& d) { d.setOnePointPicture(QStringLiteral("/b.bmp"), other); });
    QTest::newRow("picture drag") << Change([](CardDesign& d) { d.setOnePointPosition(12, 8); });
    QTest::newRow("picture scale") << Change([](CardDesign& d) {
        d.setOnePointScaleIndex(12);
        d.setOnePointPicture(d.onePointPath(), d.onePointPicture());
    });
    QTest::newRow("picture rotate") << Change([](CardDesign& d) {
        d.setOnePointPicture(d.onePointPath(),
                             d.onePointPicture().transformed(QTransform().rotate(90)));
    });
    QTest::newRow("picture hide") << Change([](CardDesign& d) { d.setOnePointShown(0); });
    QTest::newRow("background load") << Change([other](CardDesign& d) {
        d.setBackgroundShown(true);
        d.setBackgroundPath(QStringLiteral("/bg.bmp"));
        d.setBackgroundPicture(other);
    });
    QTest::newRow("background paste") << Change(
        [](CardDesign& d) { d.pasteIntoBackground(d.onePointPicture(), QRectF(5, 5, 10, 8)); });
    QTest::newRow("background fitted") << Change([other](CardDesign& d) {
        d.setBackgroundShown(true);
        d.setBackgroundPath(QStringLiteral("/bg.bmp"));
        d.setBackgroundPicture(filled(QSize(1075, 650), Qt::blue));
        d.setBackgroundFitted(true);
    });
    QTest::newRow("transparent logo") << Change([](CardDesign& d) {
        QImage logo(40, 30, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        logo.setPixelColor(20, 15, Qt::green);
        d.setOnePointPicture(d.onePointPath(), logo, true);
    });
    QTest::newRow("QR origin") << Change([](CardDesign& d) {
        // The same picture, now known as a code made from item 1.
        QrOrigin origin;
        origin.kind = QrOrigin::Kind::Contact;
        origin.fields[QrContact::Name] = {true, 0, d.itemText(0)};
        d.setOnePointPicture(d.onePointPath(), d.onePointPicture(), false, origin);
    });
    QTest::newRow("card colour") << Change([](CardDesign& d) { d.setCardColour(Qt::cyan); });
    QTest::newRow("card size") << Change(
        [](CardDesign& d) { d.setPaperText(Field::CardWidth, QStringLiteral("80")); });
    QTest::newRow("same card size typed")
        << Change([](CardDesign& d) { d.setPaperText(Field::CardWidth, QStringLiteral("91.0")); });
    QTest::newRow("margin") << Change(
        [](CardDesign& d) { d.setPaperText(Field::MarginLeft, QStringLiteral("4")); });
    QTest::newRow("paper reset") << Change([](CardDesign& d) { d.resetPaperSettings(); });
    QTest::newRow("frame") << Change([](CardDesign& d) { d.setFrame(true); });
    QTest::newRow("portrait view") << Change([](CardDesign& d) { d.setPortraitView(true); });
    QTest::newRow("vertical options") << Change([](CardDesign& d) {
        ItemStyle style = d.itemStyle(4);
        style.horizontalInVertical = 2;
        style.uprightAlphanumerics = true;
        d.setItemStyle(4, style);
    });
    QTest::newRow("new card") << Change([](CardDesign& d) { d.newCard(); });
    QTest::newRow("open") << Change([](CardDesign& d) {
        CardReading reading;
        reading.items[0].text = QStringLiteral("開いた");
        reading.cardHeight = QStringLiteral("60");
        reading.items[1].left = 3.f;
        d.applyReading(reading);
    });
}

// One undo puts back exactly the design before, one redo the design after, and each
// tells the views what changed.
void TestDesignHistory::everyKindOfChangeIsOneStep() {
    QFETCH(Change, change);
    CardDesign design;
    edited(design);
    DesignHistory history(design);
    const CardDesign::Snapshot before = design.snapshot();

    change(design);
    history.commit();
    const CardDesign::Snapshot after = design.snapshot();
    QVERIFY(!after.sameAs(before));
    QCOMPARE(history.stack().count(), 1);

    QSignalSpy changed(&design, &CardDesign::changed);
    history.undo();
    QVERIFY(design.snapshot().sameAs(before));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!history.canUndo());
    history.redo();
    QVERIFY(design.snapshot().sameAs(after));
    // Nothing undone or redone became a step of its own.
    QCOMPARE(history.stack().count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(history.stack().count(), 1);
}

// The default layout a new card size brings is part of the size's step: undo brings the
// user's places back, which running the size rule again could not.
void TestDesignHistory::cardSizeChangeComesBackWithItsPlaces() {
    CardDesign design;
    edited(design);
    DesignHistory history(design);
    const QSize canvas = design.canvasOuterPixels();
    const QRectF image = design.onePointRectMm();

    design.setPaperText(Field::CardHeight, QStringLiteral("30"));
    history.commit();
    QVERIFY(design.itemLeft(0) != 7.5f);
    QVERIFY(design.canvasOuterPixels() != canvas);

    QSignalSpy size(&design, &CardDesign::cardSizeChanged);
    QSignalSpy items(&design, &CardDesign::itemChanged);
    history.undo();
    QCOMPARE(size.count(), 1);
    QVERIFY(items.count() > 0);
    QCOMPARE(design.paperText(Field::CardHeight), QStringLiteral("55"));
    QCOMPARE(design.canvasOuterPixels(), canvas);
    QCOMPARE(design.itemLeft(0), 7.5f);
    QCOMPARE(design.itemTop(4), 33.f);
    QCOMPARE(design.onePointRectMm(), image);
    QCOMPARE(design.background().canvasSize(), design.canvasInnerPixels());
}

void TestDesignHistory::typingInOneFieldIsOneStep() {
    CardDesign design;
    DesignHistory history(design);
    const QString start = design.itemText(2);
    for (const char* text : {"S", "Su", "Suz", "Suzu"}) {
        history.mergeNext(Merge::Typing, 2, StepName::Typing);
        design.setItemText(2, QString::fromLatin1(text));
        history.commit();
    }
    QCOMPARE(history.stack().count(), 1);

    // Another field, then the first again: each stretch is a step.
    history.mergeNext(Merge::Typing, 3, StepName::Typing);
    design.setItemText(3, QStringLiteral("x"));
    history.mergeNext(Merge::Typing, 2, StepName::Typing);
    design.setItemText(2, QStringLiteral("Suzuki"));
    history.commit();
    QCOMPARE(history.stack().count(), 3);

    // A change of another kind in between ends the stretch, as does an undo.
    design.setFrame(true);
    history.commit();
    history.mergeNext(Merge::Typing, 2, StepName::Typing);
    design.setItemText(2, QStringLiteral("Suzuki K"));
    history.commit();
    QCOMPARE(history.stack().count(), 5);
    history.undo();
    history.mergeNext(Merge::Typing, 2, StepName::Typing);
    design.setItemText(2, QStringLiteral("Suzuki T"));
    history.commit();
    QCOMPARE(history.stack().count(), 5);

    while (history.canUndo())
        history.undo();
    QCOMPARE(design.itemText(2), start);
    QCOMPARE(design.itemText(3), itemnumbering::itemNumber(3));
    QVERIFY(!design.frame());
}

void TestDesignHistory::typingBackToTheStartLeavesNoStep() {
    CardDesign design;
    DesignHistory history(design);
    design.setFrame(true);
    history.commit();
    const QString start = design.itemText(0);
    for (const QString& text : {QString(start + u'a'), start}) {
        history.mergeNext(Merge::Typing, 0, StepName::Typing);
        design.setItemText(0, text);
        history.commit();
    }
    QCOMPARE(history.stack().count(), 1);
    history.undo();
    QVERIFY(!design.frame());
}

// A held arrow button steps many times; the press is one step, a new press another.
void TestDesignHistory::heldButtonIsOneStepPerPress() {
    CardDesign design;
    DesignHistory history(design);
    const float left = design.itemLeft(1);
    for (int press = 0; press < 2; ++press) {
        history.breakMerge();
        for (int tick = 0; tick < 6; ++tick) {
            history.mergeNext(Merge::HeldNudge, 1, StepName::Move);
            design.nudgeItem(1, cardrules::NudgeDirection::Right);
            history.commit();
        }
    }
    QCOMPARE(history.stack().count(), 2);
    QCOMPARE(design.itemLeft(1), left + 6.f);
    history.undo();
    QCOMPARE(design.itemLeft(1), left + 3.f);
    history.undo();
    QCOMPARE(design.itemLeft(1), left);
}

// Without an explicit commit, what one event changed is one step once the event loop
// runs again; an undo right away takes the pending change first.
void TestDesignHistory::changesCloseWhenTheEventIsDone() {
    CardDesign design;
    DesignHistory history(design);
    design.setItemText(0, QStringLiteral("a"));
    design.setFrame(true);
    QCOMPARE(history.stack().count(), 0);
    QTRY_COMPARE(history.stack().count(), 1);

    design.setCardColour(Qt::yellow);
    history.undo();
    QCOMPARE(design.cardColour(), QColor(Qt::white));
    QVERIFY(design.frame());
    QCOMPARE(history.stack().count(), 2);
}

void TestDesignHistory::stepScopeHoldsEverything() {
    CardDesign design;
    DesignHistory history(design);
    {
        const DesignHistory::Step outer(history);
        design.setFrame(true);
        {
            const DesignHistory::Step inner(history);
            design.setCardColour(Qt::green);
        }
        history.commit(); // as the event loop would run inside a dialog
        QCoreApplication::processEvents();
        history.undo(); // not in the middle of a command
        QCOMPARE(history.stack().count(), 0);
        design.setItemText(1, QStringLiteral("b"));
    }
    QCOMPARE(history.stack().count(), 1);
    history.undo();
    QVERIFY(!design.frame());
    QCOMPARE(design.itemText(1), itemnumbering::itemNumber(1));
}

// The title's two facts: the library name moves with open and new card, and the saved
// state is the stack's clean state.
void TestDesignHistory::savedStateAndName() {
    CardDesign design;
    DesignHistory history(design);
    QSignalSpy title(&history, &DesignHistory::titleChanged);
    QVERIFY(!history.isModified());
    QVERIFY(history.name().isEmpty());

    design.setFrame(true);
    history.commit();
    QVERIFY(history.isModified());
    history.markSaved(QStringLiteral("card A"));
    QVERIFY(!history.isModified());
    QCOMPARE(history.name(), QStringLiteral("card A"));
    QVERIFY(title.count() >= 2);

    {
        const DesignHistory::Step open(history);
        design.setItemText(0, QStringLiteral("B"));
        history.setName(QStringLiteral("card B"), true);
    }
    QVERIFY(!history.isModified());
    QCOMPARE(history.name(), QStringLiteral("card B"));

    {
        const DesignHistory::Step newCard(history);
        design.newCard();
        history.setName(QString(), false);
    }
    QVERIFY(history.isModified());
    QVERIFY(history.name().isEmpty());

    history.undo();
    QCOMPARE(history.name(), QStringLiteral("card B"));
    QVERIFY(!history.isModified());
    // One saved state: the open's.
    history.undo();
    QCOMPARE(history.name(), QStringLiteral("card A"));
    QVERIFY(history.isModified());
    history.undo();
    QVERIFY(history.isModified());
    QVERIFY(!design.frame());
}

// Saving may move a picture's path; that is no step, and the step before still undoes
// to the design before it.
void TestDesignHistory::absorbedChangesAreNoStep() {
    CardDesign design;
    DesignHistory history(design);
    design.setOnePointPicture(QStringLiteral("/tmp/x.bmp"), filled(QSize(8, 8), Qt::red));
    history.commit();
    design.setOnePointPath(QStringLiteral("/library/x.bmp"));
    history.markSaved(QStringLiteral("x"));
    QCoreApplication::processEvents();
    QCOMPARE(history.stack().count(), 1);
    QVERIFY(!history.isModified());
    history.undo();
    QVERIFY(design.onePointPicture().isNull());
    history.redo();
    QCOMPARE(design.onePointPath(), QStringLiteral("/tmp/x.bmp"));
}

void TestDesignHistory::picturesAreSharedNotCopied() {
    CardDesign design;
    DesignHistory history(design);
    const QImage picture = filled(QSize(200, 100), Qt::red);
    design.setOnePointPicture(QStringLiteral("/a.bmp"), picture);
    history.commit();
    for (int i = 0; i < 50; ++i) {
        design.nudgeItem(0, cardrules::NudgeDirection::Down);
        design.setOnePointPosition(float(i), 1);
        history.commit();
    }
    // Held by the design: nothing is the history's own.
    QCOMPARE(history.pictureBytes(), 0);
    const auto* step = static_cast<const DesignStep*>(history.stack().command(30));
    QCOMPARE(step->after().design.onePointPicture.cacheKey(), picture.cacheKey());

    design.setOnePointPicture(QStringLiteral("/b.bmp"), filled(QSize(10, 10), Qt::blue));
    history.commit();
    QCOMPARE(history.pictureBytes(), picture.sizeInBytes());

    // A paste writes into the surface, so the surface before it is the history's.
    design.pasteIntoBackground(design.onePointPicture(), QRectF(1, 1, 5, 5));
    history.commit();
    QVERIFY(history.pictureBytes() > picture.sizeInBytes());
}

void TestDesignHistory::pictureBudgetDropsOldestSteps() {
    CardDesign design;
    DesignHistory history(design);
    const QImage first = filled(QSize(100, 100), Qt::red); // 40 000 bytes each
    history.setPictureBudget(first.sizeInBytes() * 2);
    design.setOnePointPicture(QStringLiteral("/0.bmp"), first);
    history.markSaved(QStringLiteral("saved")); // clean at 0 steps
    const QColor colours[] = {Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    for (const QColor& colour : colours) {
        design.setOnePointPicture(QStringLiteral("/n.bmp"), filled(QSize(100, 100), colour));
        history.commit();
    }
    QVERIFY(history.pictureBytes() <= history.pictureBudget());
    QCOMPARE(history.stack().count(), 2);
    // The saved state was dropped with its steps: never clean again by undoing.
    history.undo();
    history.undo();
    QVERIFY(!history.canUndo());
    QVERIFY(history.isModified());
    QCOMPARE(design.onePointPicture().pixelColor(0, 0), QColor(Qt::blue));
    history.redo();
    history.redo();
    QCOMPARE(design.onePointPicture().pixelColor(0, 0), QColor(Qt::cyan));

    // One step larger than the budget still stays: the change just made can be undone.
    history.setPictureBudget(10);
    QCOMPARE(history.stack().count(), 1);
    history.undo();
    QCOMPARE(design.onePointPicture().pixelColor(0, 0), QColor(Qt::yellow));
}

void TestDesignHistory::stepLimit() {
    CardDesign design;
    DesignHistory history(design);
    for (int i = 0; i < DesignHistory::undoLimit + 5; ++i) {
        design.setItemText(0, QString::number(i));
        history.commit();
    }
    QCOMPARE(history.stack().count(), DesignHistory::undoLimit);
    while (history.canUndo())
        history.undo();
    QCOMPARE(design.itemText(0), QStringLiteral("4"));
}

// A long session of every kind of change, merged runs and a save among them: the
// history holds one snapshot per step (and the first state), and undo walks back through
// exactly the designs the user saw, redo forward again.
void TestDesignHistory::oneSnapshotPerStepBringsBackEveryState() {
    CardDesign design;
    edited(design);
    DesignHistory history(design);
    struct State {
        DesignContent content;
        CardDesign::Snapshot snapshot;
        QString name;
    };
    const auto now = [&] { return State{design.content(), design.snapshot(), history.name()}; };
    // What undo comes back to, and what redo brings: they differ only where a save moved a
    // path after the step.
    struct Seen {
        State undone;
        State redone;
    };
    std::vector<Seen> seen{{now(), now()}};
    for (int round = 0; round < 40; ++round) {
        const int item = round % CardDesign::itemCount;
        switch (round % 8) {
        case 0: // a word typed key by key
            for (const QChar c : QStringLiteral("営業")) {
                history.mergeNext(Merge::Typing, item, StepName::Typing);
                design.setItemText(item, design.itemText(item) + c);
                QCoreApplication::processEvents();
            }
            break;
        case 1: // a held button, its repeats included
            history.breakMerge();
            for (int tick = 0; tick < 4; ++tick) {
                history.mergeNext(Merge::HeldNudge, item, StepName::Move);
                design.nudgeItem(item, cardrules::NudgeDirection(round % 4));
                QCoreApplication::processEvents();
            }
            break;
        case 2: {
            ItemStyle style = design.itemStyle(item);
            style.pointSize = float(9 + round % 7);
            style.italic = !style.italic;
            design.setItemStyle(item, style);
            break;
        }
        case 3:
            design.setPaperText(Field::CardWidth, QString::number(80 + round % 9));
            break;
        case 4:
            design.setOnePointPicture(
                QStringLiteral("/p.bmp"),
                filled(QSize(30 + round, 20), QColor::fromHsv(round, 90, 200)));
            design.setOnePointPosition(float(round % 20), 4);
            break;
        case 5:
            design.pasteIntoBackground(design.onePointPicture(), QRectF(2, 2, 8, 6));
            break;
        case 6: {
            {
                const DesignHistory::Step step(history, StepName::Open);
                design.setCardColour(QColor::fromHsv(round * 9, 40, 250));
                history.setName(QStringLiteral("card %1").arg(round), false);
            }
            seen.push_back({now(), now()});
            // A save that moves the picture's path is no step; the next step starts there.
            design.setOnePointPath(QStringLiteral("/library/%1.bmp").arg(round));
            history.markSaved(history.name());
            seen.back().undone = now();
            design.setFrame(!design.frame());
            break;
        }
        default:
            design.newCard();
            break;
        }
        QCoreApplication::processEvents();
        seen.push_back({now(), now()});
    }
    const int steps = history.stack().count();
    QCOMPARE(steps, int(seen.size()) - 1);
    // One per step, the first state, and one for each step that starts after a save.
    QCOMPARE(history.heldSnapshots(), steps + 1 + 5);

    const auto isNow = [&](const State& state) {
        return design.content() == state.content && design.snapshot().sameAs(state.snapshot) &&
               history.name() == state.name;
    };
    for (int i = steps - 1; i >= 0; --i) {
        history.undo();
        QVERIFY2(isNow(seen[i].undone), qPrintable(QString::number(i)));
    }
    QVERIFY(!history.canUndo());
    for (int i = 1; i <= steps; ++i) {
        history.redo();
        QVERIFY2(isNow(seen[i].redone), qPrintable(QString::number(i)));
    }
    QCOMPARE(history.stack().count(), steps);
}

// A step is named by the first name given while its command runs; a name given for a
// change that never came names nothing later.
void TestDesignHistory::namesFollowTheCommandThatGaveThem() {
    CardDesign design;
    DesignHistory history(design);
    QCOMPARE(history.undoName(), QString());

    history.nameNext(StepName::Bold);
    QCoreApplication::processEvents();
    design.setCardColour(Qt::cyan);
    QCoreApplication::processEvents();
    QCOMPARE(history.undoName(), QStringLiteral("変更"));

    {
        const DesignHistory::Step step(history, StepName::NewCard);
        history.mergeNext(Merge::Typing, 0, StepName::Typing);
        design.newCard();
    }
    QCOMPARE(history.undoName(), QStringLiteral("新規"));
    {
        // A command with no name of its own takes its first part's.
        const DesignHistory::Step step(history);
        const DesignHistory::Step open(history, StepName::Open);
        history.nameNext(StepName::Frame);
        design.setItemText(1, QStringLiteral("x"));
    }
    QCOMPARE(history.undoName(), QStringLiteral("開く"));

    for (const QChar c : QStringLiteral("abc")) {
        history.mergeNext(Merge::Typing, 2, StepName::Typing);
        design.setItemText(2, design.itemText(2) + c);
        QCoreApplication::processEvents();
    }
    QCOMPARE(history.stack().count(), 4);
    QCOMPARE(history.undoName(), QStringLiteral("入力"));
    history.undo();
    QCOMPARE(history.redoName(), QStringLiteral("入力"));
    QCOMPARE(history.undoName(), QStringLiteral("開く"));
}

VELMO_TEST_MAIN(TestDesignHistory)
#include "tst_designhistory.moc"
