#include "ImageDrag.h"

#include "CardCanvas.h"
#include "Form1.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MmPlacement.h"
#include "NumberRules.h"
#include "OnePointImage.h"
#include "Screen.h"

#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Pointer positions inside a control are reported in twips.
double pixelsToTwips(double pixels) {
    return pixels * 1440.0 / screen::dotsPerInch();
}

} // namespace

ImageDrag::ImageDrag(Form1& form)
    : QObject(&form)
    , m_form(form) {
    auto* outline = new QFrame(&form);
    outline->setFrameShape(QFrame::Box);
    outline->setLineWidth(1);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline->hide();
    m_outline = outline;

    form.Image1()->installEventFilter(this);
    form.Picture1()->installEventFilter(this);
    for (int i = 0; i < itemnumbering::itemCount; ++i)
        form.Label1(i)->installEventFilter(this);
}

bool ImageDrag::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (m_dragging)
            return true;
        if (watched != m_form.Image1())
            return false;
        begin(static_cast<QMouseEvent*>(event)->position());
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        dragOver(watched, *static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        end(static_cast<QMouseEvent*>(event)->globalPosition());
        return true;
    default:
        return false;
    }
}

ImageDrag::Hit ImageDrag::hitAt(const QPointF& globalPos) const {
    QWidget* w = m_form.childAt(m_form.mapFromGlobal(globalPos).toPoint());
    Hit hit;
    if (!w)
        return hit;
    if (w == m_form.Image1())
        hit.target = Target::Image;
    else if (w == m_form.Picture1())
        hit.target = Target::Canvas;
    else if (qobject_cast<ItemLabel*>(w) && w->parentWidget() == m_form.Picture1())
        hit.target = Target::Label;
    else
        return hit;
    hit.widget = w;
    hit.local = w->mapFromGlobal(globalPos);
    return hit;
}

void ImageDrag::begin(const QPointF& imagePos) {
    WindowState& s = m_form.state();
    const OnePointImage* image = m_form.Image1();
    s.dragOffsetX = float(pixelsToTwips(imagePos.x()));
    s.dragOffsetY = float(pixelsToTwips(imagePos.y()));
    s.dragLeft = image->left();
    s.dragTop = image->top();
    m_form.writeImagePosition();
    m_dragging = true;
    m_grabPixels = imagePos;
    // The press counts as a first drag-over of the image at its own place.
    overImage(imagePos);
}

void ImageDrag::dragOver(const QObject* receiver, const QMouseEvent& event) {
    const QPointF globalPos = event.globalPosition();
    moveOutline(globalPos);
    Hit hit = hitAt(globalPos);
    // The receiver's own position keeps the fraction of a pixel that the screen position
    // may have lost.
    if (hit.widget == receiver)
        hit.local = event.position();
    switch (hit.target) {
    case Target::Canvas:
        overCanvas(hit.local);
        break;
    case Target::Label:
        overLabel(static_cast<const ItemLabel*>(hit.widget), hit.local);
        break;
    case Target::Image:
        overImage(hit.local);
        break;
    case Target::None:
        break;
    }
}

void ImageDrag::end(const QPointF& globalPos) {
    m_dragging = false;
    m_outline->hide();
    if (hitAt(globalPos).target == Target::None)
        dropOutside();
    else
        drop();
}

void ImageDrag::overCanvas(const QPointF& canvasPixels) {
    WindowState& s = m_form.state();
    const QPointF mm =
        (canvasPixels - m_form.Picture1()->contentsRect().topLeft()) / mmplacement::pixelsPerMm();
    s.dragLeft = float(mm.x() - numbers::pointerTwipsToMm(s.dragOffsetX));
    s.dragTop = float(mm.y() - numbers::pointerTwipsToMm(s.dragOffsetY));
    s.dragActive = true;
    m_form.writeImagePosition();
    trackImageAt(s.dragLeft, s.dragTop);
}

void ImageDrag::overLabel(const ItemLabel* label, const QPointF& labelPixels) {
    // The indicators keep the last place shown over the free canvas.
    WindowState& s = m_form.state();
    s.dragLeft = float(label->left() +
                       numbers::pointerTwipsToMm(pixelsToTwips(labelPixels.x()) - s.dragOffsetX));
    s.dragTop = float(label->top() +
                      numbers::pointerTwipsToMm(pixelsToTwips(labelPixels.y()) - s.dragOffsetY));
    s.dragActive = true;
    m_form.writeImagePosition();
}

void ImageDrag::overImage(const QPointF& imagePixels) {
    WindowState& s = m_form.state();
    const OnePointImage* image = m_form.Image1();
    s.dragLeft = float(image->left() +
                       numbers::pointerTwipsToMm(pixelsToTwips(imagePixels.x()) - s.dragOffsetX));
    s.dragTop = float(image->top() +
                      numbers::pointerTwipsToMm(pixelsToTwips(imagePixels.y()) - s.dragOffsetY));
    s.dragActive = true;
    m_form.writeImagePosition();
    trackImageAt(s.dragLeft, s.dragTop);
}

void ImageDrag::drop() {
    // The last drag-over decides, not the drop point. Emptying the fields first makes
    // the rewrite move the image even when the place did not change.
    WindowState& s = m_form.state();
    OnePointImage* image = m_form.Image1();
    image->hide();
    s.dragLeft = float(numbers::leadingNumber(m_form.TextImg1Ichi(0)->text()));
    s.dragTop = float(numbers::leadingNumber(m_form.TextImg1Ichi(1)->text()));
    m_form.TextImg1Ichi(0)->clear();
    m_form.TextImg1Ichi(1)->clear();
    s.dragActive = false;
    m_form.writeImagePosition();
    image->show();
}

void ImageDrag::dropOutside() {
    // Let go away from the card: the image stays where it was, and the fields and the
    // indicators go back to its real place, so that nothing holds a place it never took.
    WindowState& s = m_form.state();
    const OnePointImage* image = m_form.Image1();
    s.dragActive = false;
    s.dragLeft = image->left();
    s.dragTop = image->top();
    m_form.writeImagePosition();
    trackImageAt(s.dragLeft, s.dragTop);
}

void ImageDrag::trackImageAt(float left, float top) {
    const OnePointImage* image = m_form.Image1();
    m_form.trackObject(QRectF(left, top, image->widthMm(), image->heightMm()));
}

void ImageDrag::moveOutline(const QPointF& globalPos) {
    const QPointF topLeft = m_form.mapFromGlobal(globalPos) - m_grabPixels;
    m_outline->setGeometry(QRect(topLeft.toPoint(), m_form.Image1()->size()));
    m_outline->show();
    m_outline->raise();
}
