#include "OverflowWarning.h"

#include "CardDesign.h"

#include <QWidget>

OverflowWarning::OverflowWarning(const CardDesign& design, QWidget& panel, QObject* parent)
    : QObject(parent)
    , m_design(design)
    , m_panel(panel) {
    connect(&m_design, &CardDesign::changed, this, &OverflowWarning::follow);
    follow();
}

void OverflowWarning::follow() {
    m_panel.setVisible(m_design.anyItemOverflows());
}
