#include "ImageDrag.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "DesignHistory.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "MmPlacement.h"
#include "NumberRules.h"
#include "OnePointImage.h"
#include "Screen.h"

#include <QFrame>
#include <QMouseEvent>
#include <QtMath>

namespace {

// Pointer positions inside a control are reported in twips.
double pixelsToTwips(double pixels) {
    return pixels * 1440.0 / screen::dotsPerInch();
}

} // namespace

ImageDrag::ImageDrag(MainWindow& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design) {
    auto* outline = new QFrame(&form);
    outline->setFrameShape(QFrame::Box);
    outline->setLineWidth(1);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline->hide();
    m_outline = outline;

    form.onePointImage()->installEventFilter(this);
    form.cardCanvas()->installEventFilter(this);
    for (int i = 0; i < itemnumbering::itemCount; ++i)
        form.itemLabel(i)->installEventFilter(this);
}

bool ImageDrag::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (m_dragging)
            return true;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_form.onePointImage()) {
            begin(mouse->position());
            return true;
        }
        // The label keeps the grab: its moves and release come here as a label's do.
        if (const std::optional<QPointF> onImage = pressReachingImage(watched, *mouse)) {
            begin(*onImage);
            return true;
        }
        return false;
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
    if (w == m_form.onePointImage()) {
        hit.target = Target::Image;
    } else if (w == m_form.cardCanvas()) {
        hit.target = Target::Canvas;
    } else if (const auto* label = qobject_cast<ItemLabel*>(w);
               label && w->parentWidget() == m_form.cardCanvas()) {
        // Over the image a label's place counts as the image's, as if it lay beneath.
        const std::optional<QPointF> onImage =
            imageUnderLabel(label, label->mapFromGlobal(globalPos));
        if (onImage) {
            hit.target = Target::Image;
            hit.widget = m_form.onePointImage();
            hit.local = *onImage;
            return hit;
        }
        hit.target = Target::Label;
    } else {
        return hit;
    }
    hit.widget = w;
    hit.local = w->mapFromGlobal(globalPos);
    return hit;
}

std::optional<QPointF> ImageDrag::imageUnderLabel(const ItemLabel* label,
                                                  const QPointF& labelPos) const {
    const OnePointImage* image = m_form.onePointImage();
    if (image->isHidden() || label->parentWidget() != image->parentWidget())
        return std::nullopt;
    const QPointF onImage = labelPos + QPointF(label->pos() - image->pos());
    if (!image->rect().contains(QPoint(qFloor(onImage.x()), qFloor(onImage.y()))))
        return std::nullopt;
    return onImage;
}

std::optional<QPointF> ImageDrag::pressReachingImage(const QObject* watched,
                                                     const QMouseEvent& event) const {
    const auto* label = qobject_cast<const ItemLabel*>(watched);
    if (!label)
        return std::nullopt;
    const std::optional<QPointF> onImage = imageUnderLabel(label, event.position());
    if (!onImage)
        return std::nullopt;
    if (!event.modifiers().testFlag(Qt::ControlModifier) && label->textAt(event.position()))
        return std::nullopt;
    return onImage;
}

QPointF ImageDrag::onCard(const QRect& box, const QPointF& local) const {
    const CardCanvas* canvas = m_form.cardCanvas();
    return canvas->childToCard(local, box.size()) / canvas->zoom();
}

void ImageDrag::begin(const QPointF& imagePos) {
    // The grab in the image's own (landscape) pixels, whichever way the card is seen.
    const QPointF grab = onCard(m_form.onePointImage()->cardPixelRect(), imagePos);
    m_offsetX = float(pixelsToTwips(grab.x()));
    m_offsetY = float(pixelsToTwips(grab.y()));
    m_left = m_design.onePointLeft();
    m_top = m_design.onePointTop();
    // Everything the drag writes, to the drop, is one step.
    m_form.history().breakMerge();
    writePosition();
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
    const QPointF mm = m_form.cardCanvas()->toCardMm(canvasPixels);
    m_left = float(mm.x() - numbers::pointerTwipsToMm(m_offsetX));
    m_top = float(mm.y() - numbers::pointerTwipsToMm(m_offsetY));
    m_over = true;
    writePosition();
    trackImageAt(m_left, m_top);
}

void ImageDrag::overLabel(const ItemLabel* label, const QPointF& screenPixels) {
    const QPointF labelPixels = onCard(label->cardPixelRect(), screenPixels);
    // The indicators keep the last place shown over the free canvas.
    m_left = float(label->left() +
                   numbers::pointerTwipsToMm(pixelsToTwips(labelPixels.x()) - m_offsetX));
    m_top =
        float(label->top() + numbers::pointerTwipsToMm(pixelsToTwips(labelPixels.y()) - m_offsetY));
    m_over = true;
    writePosition();
}

void ImageDrag::overImage(const QPointF& screenPixels) {
    const OnePointImage* image = m_form.onePointImage();
    const QPointF imagePixels = onCard(image->cardPixelRect(), screenPixels);
    m_left = float(m_design.onePointLeft() +
                   numbers::pointerTwipsToMm(pixelsToTwips(imagePixels.x()) - m_offsetX));
    m_top = float(m_design.onePointTop() +
                  numbers::pointerTwipsToMm(pixelsToTwips(imagePixels.y()) - m_offsetY));
    m_over = true;
    writePosition();
    trackImageAt(m_left, m_top);
}

void ImageDrag::drop() {
    // The last drag-over decides, not the drop point: the image moves to the place its
    // position texts were last given.
    m_left = float(numbers::leadingNumber(m_design.onePointLeftText()));
    m_top = float(numbers::leadingNumber(m_design.onePointTopText()));
    m_over = false;
    writePosition();
    m_form.history().mergeNext(DesignHistory::Merge::ImageDrag, 0, StepName::Move);
    m_design.setOnePointVisible(true);
}

void ImageDrag::dropOutside() {
    // Let go away from the card: the image stays where it was, and the fields and the
    // indicators go back to its real place, so that nothing holds a place it never took.
    m_over = false;
    m_left = m_design.onePointLeft();
    m_top = m_design.onePointTop();
    writePosition();
    trackImageAt(m_left, m_top);
}

void ImageDrag::writePosition() {
    m_form.history().mergeNext(DesignHistory::Merge::ImageDrag, 0, StepName::Move);
    if (m_over)
        m_design.setOnePointPositionTexts(numbers::shortestSingle(m_left),
                                          numbers::shortestSingle(m_top));
    else
        m_design.setOnePointPosition(m_left, m_top);
}

void ImageDrag::trackImageAt(float left, float top) {
    m_form.trackObject(QRectF(QPointF(left, top), m_design.onePointSizeMm()));
}

void ImageDrag::moveOutline(const QPointF& globalPos) {
    const QPointF topLeft = m_form.mapFromGlobal(globalPos) - m_grabPixels;
    m_outline->setGeometry(QRect(topLeft.toPoint(), m_form.onePointImage()->size()));
    m_outline->show();
    m_outline->raise();
}
