/*
 * Keeps the overflow panel visible exactly while the design's anyItemOverflows holds, re-reading
 * it on each changed signal of the design and once through showNow.
 */
#include "OverflowWarning.h"

#include "CardDesign.h"
#include "DesignViews.h"

#include <QWidget>

OverflowWarning::OverflowWarning(const CardDesign& design, const DesignViews& views, QWidget& panel,
                                 QObject* parent)
    : QObject(parent)
    , m_design(design)
    , m_panel(panel) {
    views.follow(&m_design, &CardDesign::changed, this, [this] { follow(); });
    views.showNow([this] { follow(); });
}

void OverflowWarning::follow() {
    m_panel.setVisible(m_design.anyItemOverflows());
}
