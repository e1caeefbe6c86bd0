/*
 * Edits one graph curve's colour, the top and bottom of the scale that curve uses, and which side
 * of the graph shows that scale. The boxes hold scale limits as text, in metric or inch form
 * according to the Measuring setting. LeaveBox lets LimitScaleBox rewrite a box when editing ends
 * and beeps when it reports a change. The session's GraphSettings are written only in accept,
 * after bottom is found below top, and the graph window, if there is one, then re-lists its
 * curves, resets its specs and redraws.
 */
#include "app/lobes/curve_editor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/graph/graph_window.h"
#include "app/frame/latin_text.h"
#include "controls/color_ref.h"
#include "lobe/cam_lobe.h"
#include "util/user_interface.h"
#include "program/app_session.h"
#include "workspace/curve_scale_edit.h"
#include "workspace/options_form.h"

namespace ridgeline {

namespace {

// Topic number sent with HelpRequested when Help is pressed.
constexpr int kHelpTopic = 9;

}  // namespace

CurveEditor::CurveEditor(AppSession& session, GraphWindow* graph, int curve, QWidget* parent)
    : QDialog(parent), m_session(session), m_graph(graph), m_curve(curve), m_scale(ScaleOfCurve(curve)),
      m_metric(session.Settings().Measuring.UseMM) {
    setObjectName(QStringLiteral("frmEditCurve"));
    // Curve numbers outside 1 to kCurveCount-1 fall back to 1 for the title and the starting
    // colour; m_curve itself keeps the raw value.
    const std::size_t kind = static_cast<std::size_t>(curve >= 1 && curve < kCurveCount ? curve : 1);
    setWindowTitle(QStringLiteral("EDIT  ") + Latin(kCurveNames[kind]));
    setModal(true);
    const GraphSettings& g = session.Settings().Graph;
    // CurveColors is zero-based, so curve n's colour is at index n-1.
    m_color = g.CurveColors[kind - 1];
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Scale"), new QLabel(Latin(ScaleName(m_scale)), this));
    m_top = new QLineEdit(Latin(ScaleBoxText(m_scale, g.ScaleTop(m_scale), m_metric)), this);
    m_bottom = new QLineEdit(Latin(ScaleBoxText(m_scale, g.ScaleBottom(m_scale), m_metric)), this);
    for (QLineEdit* box : {m_top, m_bottom}) {
        connect(box, &QLineEdit::editingFinished, this, [this, box] { LeaveBox(box); });
    }
    form->addRow(QStringLiteral("Graph Top"), m_top);
    form->addRow(QStringLiteral("Graph Bottom"), m_bottom);
    layout->addLayout(form);
    m_left = new QCheckBox(QStringLiteral("Use for scale on left side of graph"), this);
    m_right = new QCheckBox(QStringLiteral("Use for scale on right side of graph"), this);
    m_twoScales = new QCheckBox(QStringLiteral("Two Y-Axis Scales"), this);
    // Each side box starts checked only if this curve's scale is already the one on that side.
    m_left->setChecked(g.LeftScale == m_scale);
    m_right->setChecked(g.RightScale == m_scale);
    m_twoScales->setChecked(g.TwoScales);
    for (QCheckBox* c : {m_left, m_right, m_twoScales}) layout->addWidget(c);
    auto* color = new QPushButton(QStringLiteral("Color"), this);
    connect(color, &QPushButton::clicked, this, [this] {
        const QColor start = FromColorRef(m_color);
        const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Graphing Color"));
        // A cancelled colour dialog returns an invalid colour, so the previous colour is kept.
        m_color = ToColorRef(chosen.isValid() ? chosen : start);
    });
    layout->addWidget(color);
    m_banner = new QLabel(this);
    QPalette p = m_banner->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    m_banner->setPalette(p);
    layout->addWidget(m_banner);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    // accepted goes to the overridden accept, so the limit check runs before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CurveEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });
    layout->addWidget(buttons);
}

void CurveEditor::LeaveBox(QLineEdit* box) {
    std::string text = box->text().toStdString();
    // LimitScaleBox may change text in place, and the box then shows the result; it beeps when the
    // function returns true.
    if (LimitScaleBox(m_scale, text, m_metric)) m_session.Ui().Beep();
    box->setText(Latin(text));
}

void CurveEditor::accept() {
    const double bottom = ParseScaleBox(m_scale, m_bottom->text().toStdString(), m_metric);
    const double top = ParseScaleBox(m_scale, m_top->text().toStdString(), m_metric);
    // !(bottom < top) also rejects equal limits and a NaN on either side; for example, bottom 2
    // and top 2 are refused.
    if (!(bottom < top)) {
        m_banner->setText(Latin(kTopBelowBottom));
        m_session.Ui().Beep();
        m_bottom->setFocus();
        // Returns with the dialog still open and nothing written to the settings yet.
        return;
    }
    GraphSettings& g = m_session.Settings().Graph;
    g.TwoScales = m_twoScales->isChecked();
    // The curve number is clamped to 1 to 12 before it indexes the zero-based colour array.
    g.CurveColors[static_cast<std::size_t>(std::clamp(m_curve, 1, 12) - 1)] = m_color;
    // The side choices are applied before the new limits are stored for the shared scale.
    ApplyScaleSides(g, m_scale, m_left->isChecked(), m_right->isChecked());
    g.ScaleBottom(m_scale) = static_cast<float>(bottom);
    g.ScaleTop(m_scale) = static_cast<float>(top);
    // With no graph window the settings are still saved; only the redraw is skipped.
    if (m_graph) {
        m_graph->ReBindlstCurves();
        m_graph->SetGraphWindowSpecs();
        m_graph->Graph()->Redraw();
    }
    QDialog::accept();
}

}  // namespace ridgeline
