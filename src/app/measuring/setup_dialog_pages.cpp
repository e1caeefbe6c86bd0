// The "Camshafts", "Engine Map" and "Valve Train Adjustment" pages of the setup dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/frame/latin_text.h"
#include "app/measuring/setup_dialog.h"
#include "convert/lobe_editor_model.h"
#include "lobemap/lobe_map_control.h"
#include "setup/engine_map_layout.h"
#include "setup/valve_train_check.h"
#include "setup/valve_train_library.h"
#include "program/app_session.h"

namespace ridgeline {

namespace {

// Every layout number in this file is in twips and becomes pixels by integer division by this
// value, so fractions are dropped: the 528-twip circle becomes 35 px, because 528 / 15 is 35.2.
constexpr int kTwips = 15;  // twips per pixel
constexpr int kCircleTwips = 528;
constexpr int kBoxWidthTwips = 336;
constexpr int kBoxHeightTwips = 285;
// With the title this sets the map canvas's minimum height: (285 + 2900) / 15 is 212 px, plus 10
// gives 222 px.
constexpr int kMapHeightTwips = 2900;
constexpr int kLabelWidthTwips = 900;
constexpr int kTitleTwips = 285;

// One circle of the cylinder map; the cylinder-number box sits inside it.
class MapCircleWidget : public QWidget {
  public:
    // Holds no state of its own; the boxes that carry the cylinder map's data are sibling widgets
    // placed over it.
    explicit MapCircleWidget(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insetting the rectangle by one pixel on each side keeps the outline's stroke inside the
        // widget instead of clipping it at the edges.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
};

// One row of the dimension grid: which valve-train dimension a pair of intake and exhaust boxes
// edits, and the caption shown beside them.
struct DimensionRow {
    ValveTrainDimension Which;
    const char* Caption;
};

// This table drives both the building of the dimension grid and the enabling in
// ApplyValveTrainEnables, in this order. FollowerRadius is not in it; that box is built separately
// and exists only for record 0.
constexpr DimensionRow kDimensionRows[] = {
    {ValveTrainDimension::BaseCircle, "G. Base circle radius"},
    {ValveTrainDimension::RollerK, "K. Radius of valve train roller follower"},
    {ValveTrainDimension::PadA, "A. Radius of cam follower pad"},
    {ValveTrainDimension::PivotToFollowerB, "B. Pivot to center of follower radius"},
    {ValveTrainDimension::PivotToCamC, "C. Pivot to cam center"},
    {ValveTrainDimension::PivotToTipD, "D. Pivot to center of tip radius"},
    {ValveTrainDimension::PivotToStemE, "E. Pivot to contact point on valve stem"},
    {ValveTrainDimension::TipRadiusF, "F. Tip Radius"},
};

// Each coordinate is truncated on its own, so a left edge of 900 twips lands at 60 px and a width
// of 336 twips becomes 22 px.
void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

}  // namespace

// ---- "Camshafts A" and "Camshafts B" ----------------------------------------------------------

QWidget* SetupDialog::BuildCamshaftPage(int firstShaft) {
    // Builds shafts firstShaft and firstShaft + 1 and stores them at Slot(shaft), which is shaft -
    // 1. A first shaft of 1 fills slots 0 and 1, and a first shaft of 3 fills slots 2 and 3.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (int shaft = firstShaft; shaft <= firstShaft + 1; ++shaft) {
        auto* diagram = new LobeMapControl(page);
        diagram->setObjectName(QStringLiteral("diagram%1").arg(shaft));
        // The focus goes to the control's edit box, not the control itself: it tells when it is entered.
        connect(diagram, &LobeMapControl::FocusEntered, this, [this, shaft] { DiagramFocused(shaft); });
        // The label takes the diagram's place when the shaft is not in use; ShowDiagrams makes
        // exactly one of the pair visible.
        auto* reserved = new QLabel(Latin(ReservedSpaceText(shaft)), page);
        reserved->setAlignment(Qt::AlignCenter);
        reserved->setMinimumHeight(LobeMapControl::kCellHeightPx + 40);
        layout->addWidget(diagram);
        layout->addWidget(reserved);
        m_diagrams[Slot(shaft)] = diagram;
        m_reserved[Slot(shaft)] = reserved;
    }
    layout->addStretch(1);
    return page;
}

// Page 2 shows shafts 1 and 2, and every other page shows shafts 3 and 4. Each time the page is
// shown, each diagram's highlight is turned on, blinking is turned off, and the diagram is
// refreshed.
void SetupDialog::ShowDiagrams(int page) {
    const int first = page == 2 ? 1 : 3;
    for (int shaft = first; shaft <= first + 1; ++shaft) {
        const bool inUse = m_form.ShaftInUse(shaft);
        LobeMapControl* d = Diagram(shaft);
        d->setVisible(inUse);
        ReservedLabel(shaft)->setVisible(!inUse);
        d->SetUseHighlight(true);
        d->SetBlinkHighlight(false);
        d->Refresh();
    }
    // Only the page's first shaft takes the focus, and only while the dialog is on screen and that
    // shaft is in use; the second shaft is never focused here.
    if (m_form.ShaftInUse(first) && isVisible()) Diagram(first)->SetFocusOnLobes();
}

// ---- "Engine Map" -----------------------------------------------------------------------------------

QWidget* SetupDialog::BuildEngineMapPage() {
    m_mapPage = new QWidget;
    auto* layout = new QVBoxLayout(m_mapPage);
    auto* top = new QHBoxLayout;
    auto* firing = new QGroupBox(QStringLiteral("Firing Order"), m_mapPage);
    auto* firingLayout = new QVBoxLayout(firing);
    // The firing order goes through AddBox, so it is converted and stored like every other setup
    // box rather than by this page.
    firingLayout->addWidget(AddBox(SetupBox::FiringOrder, 0, firing));
    m_oddFire = new QCheckBox(QStringLiteral("Odd Fire Engine"), firing);
    firingLayout->addWidget(m_oddFire);
    top->addWidget(firing);
    top->addWidget(BuildValveLayoutGroup());
    layout->addLayout(top);
    layout->addWidget(BuildCylinderMapFrame());
    layout->addWidget(new QLabel(
        QStringLiteral("Enter cylinder numbers inside the circles, and crank angles outside the circles."),
        m_mapPage));
    layout->addStretch(1);
    // The map is laid out again after the form changes, because the crank-angle boxes are enabled
    // only for an odd-fire engine and their texts come back from the form.
    connect(m_oddFire, &QCheckBox::clicked, this, [this](bool on) {
        m_form.SetOddFire(on);
        LayOutMap();
    });
    return m_mapPage;
}

QWidget* SetupDialog::BuildValveLayoutGroup() {
    auto* group = new QGroupBox(QStringLiteral("VALVE LAYOUT"));
    auto* layout = new QVBoxLayout(group);
    const char* captions[] = {"Conventional", "Cross Flow (Intake Above)", "Cross Flow (Intake Below)"};
    // The button index is cast straight to ValveLayoutChoice, and LayOutMap checks m_layouts by
    // the same cast. The order of captions and the order of the enum must therefore agree.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(captions[i]), group);
        layout->addWidget(r);
        m_layouts[static_cast<std::size_t>(i)] = r;
        connect(r, &QRadioButton::clicked, this,
                [this, i] { m_form.SetLayoutChoice(static_cast<ValveLayoutChoice>(i)); });
    }
    return group;
}

QWidget* SetupDialog::BuildCylinderMapFrame() {
    // The canvas has no layout manager; LayOutMap places the title, frame, labels, circles and
    // boxes at absolute positions, which is why minimum sizes are set by hand.
    auto* canvas = new QWidget;
    canvas->setMinimumHeight((kTitleTwips + kMapHeightTwips) / kTwips + 10);
    // The caption sits above the frame: the narrowest frame is shorter than its text.
    m_mapTitle = new QLabel(QStringLiteral("Cylinder Map and  Crank Throw Angles"), canvas);
    m_mapFrame = new QGroupBox(canvas);
    m_frontLabel = new QLabel(QStringLiteral("<--  Front"), canvas);
    m_topViewLabel = new QLabel(QStringLiteral("Top View"), canvas);
    // Each of the 16 positions gets a circle, a cylinder-number box keyed (CylinderMap, p) and a
    // crank-angle box keyed (CrankAngle, p). The boxes are created after the circle, so they stack
    // above it.
    for (int p = 1; p <= 16; ++p) {
        m_circles[static_cast<std::size_t>(p - 1)] = new MapCircleWidget(m_mapFrame);
        AddBox(SetupBox::CylinderMap, p, m_mapFrame)->setAlignment(Qt::AlignCenter);
        AddBox(SetupBox::CrankAngle, p, m_mapFrame)->setAlignment(Qt::AlignCenter);
    }
    return canvas;
}

void SetupDialog::LayOutMap() {
    m_filling = true;
    const MeasurementSetup& s = m_form.Setup();
    QWidget* canvas = m_mapFrame->parentWidget();
    // The canvas's current width in twips is what the map is laid out against; a negative width is
    // clamped to 0.
    const EngineMapLayout layout = LayOutEngineMap(s, std::max(canvas->width() * kTwips, 0));
    // Keeping the frame at least 900 twips from the left keeps the "Front" label, which sits 900
    // twips left of the frame, from starting off the canvas.
    const int frameLeft = std::max(layout.FrameLeft, kLabelWidthTwips);
    // For example, a frame left of 900 twips and a frame width of 4500 twips give 5400 / 15 = 360
    // px, plus 10 gives a 370 px minimum width.
    canvas->setMinimumWidth((frameLeft + layout.FrameWidth) / kTwips + 10);
    // The title is given at least 3600 twips (240 px), even when the frame is narrower.
    PlaceTwips(m_mapTitle, frameLeft, 0, std::max(layout.FrameWidth, 3600), kTitleTwips);
    PlaceTwips(m_mapFrame, frameLeft, kTitleTwips, layout.FrameWidth, kMapHeightTwips);
    // "<--  Front" just left of the frame, "Top View" a little to the right of it.
    PlaceTwips(m_frontLabel, frameLeft - kLabelWidthTwips, kTitleTwips, kLabelWidthTwips, 255);
    PlaceTwips(m_topViewLabel, frameLeft - kLabelWidthTwips + 216, kTitleTwips + 300, kLabelWidthTwips, 255);
    for (int p = 1; p <= 16; ++p) {
        const MapPositionLayout& pos = layout.Positions[static_cast<std::size_t>(p - 1)];
        QWidget* circle = MapCircle(p);
        QLineEdit* cylinder = Box(SetupBox::CylinderMap, p);
        QLineEdit* crank = Box(SetupBox::CrankAngle, p);
        PlaceTwips(circle, pos.CircleLeft, pos.CircleTop, kCircleTwips, kCircleTwips);
        PlaceTwips(cylinder, pos.BoxLeft, pos.CylinderBoxTop, kBoxWidthTwips, kBoxHeightTwips);
        // The crank box starts 60 twips further left and is 120 twips wider than the cylinder box,
        // so both share the same centre: 336 + 120 = 456 twips.
        PlaceTwips(crank, pos.BoxLeft - 60, pos.CrankBoxTop, kBoxWidthTwips + 120, kBoxHeightTwips);
        // Positions the layout marks as not visible hide their circle and both boxes together.
        for (QWidget* w : {circle, static_cast<QWidget*>(cylinder), static_cast<QWidget*>(crank)})
            w->setVisible(pos.Visible);
        // Raising keeps the cylinder number on top of the circle drawn around it.
        cylinder->raise();
        cylinder->setText(Latin(m_form.Text(SetupBox::CylinderMap, p)));
        crank->setText(Latin(m_form.Text(SetupBox::CrankAngle, p)));
        crank->setEnabled(m_form.OddFire());
    }
    Box(SetupBox::FiringOrder)->setText(Latin(m_form.Text(SetupBox::FiringOrder)));
    m_oddFire->setChecked(m_form.OddFire());
    // The cross-flow caption depends on whether the block is a V, and the third choice, intake
    // below, is offered only for non-V blocks.
    m_layouts[1]->setText(Latin(CrossFlowCaption(s.VBlock)));
    m_layouts[2]->setVisible(!s.VBlock);
    m_layouts[static_cast<std::size_t>(m_form.LayoutChoice())]->setChecked(true);
    m_filling = false;
}

// ---- "Valve Train Adjustment" -----------------------------------------------------------------------

QWidget* SetupDialog::BuildValveTrainPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QGridLayout;
    m_adjustType = new QComboBox(page);
    // The combo index equals the adjust-type code 0 to 5: FillValveTrain selects vt[0].AdjustType
    // as an index, and `activated` hands the index back as the type.
    for (int code = 0; code <= 5; ++code) m_adjustType->addItem(Latin(VT_TypeName(code)));
    top->addWidget(new QLabel(QStringLiteral("Valve Train Adjustment"), page), 0, 0);
    top->addWidget(m_adjustType, 0, 1, 1, 2);
    m_roller = new QRadioButton(QStringLiteral("Roller"), page);
    m_flat = new QRadioButton(QStringLiteral("Flat"), page);
    top->addWidget(m_roller, 1, 0);
    top->addWidget(m_flat, 1, 1);
    m_followerLabel = new QLabel(page);
    top->addWidget(m_followerLabel, 2, 0);
    auto* radius = new QLineEdit(page);
    // The follower radius exists only under record 0; DimensionBox maps any record to this one
    // box.
    m_dimensions[{0, ValveTrainDimension::FollowerRadius}] = radius;
    top->addWidget(radius, 2, 1);
    layout->addLayout(top);
    layout->addWidget(BuildValveTrainDimensions());
    layout->addStretch(1);

    // The form converts the typed text and returns the text to show, which replaces what the user
    // typed.
    connect(radius, &QLineEdit::editingFinished, this, [this, radius] {
        radius->setText(
            Latin(m_form.EnterDimension(0, ValveTrainDimension::FollowerRadius, LatinBytes(radius->text()))));
    });
    // `activated` fires only for a choice the user makes, so the setCurrentIndex call in
    // FillValveTrain does not feed back into the form.
    connect(m_adjustType, &QComboBox::activated, this, [this](int type) {
        m_form.SetAdjustType(type);
        ApplyValveTrainEnables();
    });
    auto followerKind = [this](bool flat) {
        m_form.SetFollowerFlat(flat);
        ApplyValveTrainEnables();
    };
    connect(m_roller, &QRadioButton::clicked, this, [followerKind] { followerKind(false); });
    connect(m_flat, &QRadioButton::clicked, this, [followerKind] { followerKind(true); });
    return page;
}

// Column 0 holds the captions, column 1 holds record 0 (intake) and column 2 holds record 1
// (exhaust), the same order as the check boxes below.
QWidget* SetupDialog::BuildValveTrainDimensions() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Intake"), box), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Exhaust"), box), 0, 2);
    int row = 1;
    for (const DimensionRow& d : kDimensionRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(d.Caption), box), row, 0);
        for (int record = 0; record < 2; ++record) {
            auto* edit = new QLineEdit(box);
            m_dimensions[{record, d.Which}] = edit;
            grid->addWidget(edit, row, record + 1);
            // The dimension is captured by value from the table row, so each box reports its own
            // record and dimension to EnterDimension.
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, record, which = d.Which] {
                edit->setText(Latin(m_form.EnterDimension(record, which, LatinBytes(edit->text()))));
            });
        }
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Cam & opening follower rotations same"), box), row, 0);
    for (int record = 0; record < 2; ++record) {
        auto* check = new QCheckBox(record == 0 ? QStringLiteral("I") : QStringLiteral("E"), box);
        m_rotationsSame[static_cast<std::size_t>(record)] = check;
        grid->addWidget(check, row, record + 1);
        connect(check, &QCheckBox::clicked, this,
                [this, record](bool on) { m_form.SetRotationsSame(record, on); });
    }
    m_intakeLeads = new QCheckBox(QStringLiteral("Intake leads exhaust"), box);
    // "Intake leads exhaust" goes one row below the rotation check boxes, and the pivot offset
    // angle goes on the row after that.
    grid->addWidget(m_intakeLeads, ++row, 0);
    connect(m_intakeLeads, &QCheckBox::clicked, this, [this](bool on) { m_form.SetIntakeLeadsExhaust(on); });
    grid->addWidget(new QLabel(QStringLiteral("H. Offset angle between pivots"), box), ++row, 0);
    // The pivot offset angle is a setup box committed through AddBox, not a dimension sent through
    // EnterDimension.
    grid->addWidget(AddBox(SetupBox::PivotOffsetAngle, 0, box), row, 1);
    return box;
}

QLineEdit* SetupDialog::DimensionBox(int record, ValveTrainDimension which) const {
    // For example, DimensionBox(1, FollowerRadius) returns record 0's box. A pair that was never
    // built gives nullptr.
    const auto it = m_dimensions.find({which == ValveTrainDimension::FollowerRadius ? 0 : record, which});
    return it == m_dimensions.end() ? nullptr : it->second;
}

void SetupDialog::FillValveTrain() {
    m_filling = true;
    // The form loads the page's data first, so the records and dimension texts read below are the
    // form's current ones.
    m_form.LoadValveTrainPage();
    const ValveTrainPair& vt = m_form.ValveTrain();
    m_adjustType->setCurrentIndex(vt[0].AdjustType);
    (m_form.FollowerIsFlat() ? m_flat : m_roller)->setChecked(true);
    // Every box in m_dimensions, including the single follower-radius box, takes its text from the
    // form.
    for (const auto& [key, edit] : m_dimensions)
        edit->setText(Latin(m_form.DimensionText(key.first, key.second)));
    for (std::size_t r = 0; r < 2; ++r) m_rotationsSame[r]->setChecked(vt[r].RotationsSame);
    m_intakeLeads->setChecked(vt[0].IntakeLeadsExhaust);
    Box(SetupBox::PivotOffsetAngle)->setText(Latin(m_form.Text(SetupBox::PivotOffsetAngle)));
    m_filling = false;
    // Enables are applied only after m_filling is cleared and every box holds the form's text.
    ApplyValveTrainEnables();
}

void SetupDialog::ApplyValveTrainEnables() {
    // Only the intake record's adjust type decides what is enabled; the exhaust record's type is
    // not read here.
    const ValveTrainPageState state = ValveTrainPageFor(m_form.ValveTrain()[0].AdjustType);
    m_followerLabel->setText(Latin(state.RadiusLabel));
    // The follower radius is disabled for a flat follower, whatever the adjust type.
    DimensionBox(0, ValveTrainDimension::FollowerRadius)->setEnabled(!m_form.FollowerIsFlat());
    for (int record = 0; record < 2; ++record) {
        DimensionBox(record, ValveTrainDimension::RollerK)->setEnabled(state.RollerRadius);
        for (const DimensionRow& d : kDimensionRows) {
            // The base circle radius is never enabled or disabled here, and the roller radius
            // follows state.RollerRadius. Every other row follows state.RockerDimensions.
            if (d.Which == ValveTrainDimension::BaseCircle || d.Which == ValveTrainDimension::RollerK)
                continue;
            DimensionBox(record, d.Which)->setEnabled(state.RockerDimensions);
        }
        m_rotationsSame[static_cast<std::size_t>(record)]->setEnabled(state.CheckBoxes);
    }
    m_intakeLeads->setEnabled(state.CheckBoxes);
    Box(SetupBox::PivotOffsetAngle)->setEnabled(state.RockerDimensions);
}

// "Valve Train Library": the stored valve trains by description; the one chosen replaces both records.
void SetupDialog::LoadFromLibrary() {
    const std::string path = m_session.Folders().Root + kValveTrainLibraryName;
    QDialog picker(this);
    picker.setWindowTitle(QStringLiteral("Valve Train Library"));
    auto* layout = new QVBoxLayout(&picker);
    auto* list = new QTreeWidget(&picker);
    list->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Type of Valve Train")});
    list->setRootIsDecorated(false);
    list->setColumnWidth(0, 4900 / kTwips);
    list->setColumnWidth(1, 1800 / kTwips);
    // recNos is parallel to the list: the items are appended in the same order and never sorted,
    // so a row's index in the list picks its record number.
    std::vector<std::int32_t> recNos;
    for (const ValveTrainLibraryRow& row : ListValveTrainLibrary(path)) {
        list->addTopLevelItem(new QTreeWidgetItem({Latin(row.Description), Latin(row.TypeName)}));
        recNos.push_back(row.RecNo);
    }
    // The first entry starts out selected, so OK chooses it if the user picks nothing.
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    layout->addWidget(list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    connect(list, &QTreeWidget::itemDoubleClicked, &picker, &QDialog::accept);
    picker.resize(7000 / kTwips, 4000 / kTwips);
    // The picker lives on the stack; the list and buttons are its children and go with it when the
    // method returns.
    if (picker.exec() != QDialog::Accepted) return;
    const int index = list->indexOfTopLevelItem(list->currentItem());
    // An empty library leaves no current item, and the index of no item is negative, so nothing is
    // loaded.
    if (index < 0) return;
    // The search starts from a copy of the current pair. If FindChosenVT reports failure, the form
    // keeps its records unchanged.
    ValveTrainPair chosen = m_form.ValveTrain();
    if (!FindChosenVT(path, recNos[static_cast<std::size_t>(index)], chosen)) return;
    m_form.ReplaceValveTrain(chosen);
    // The whole page is refilled from the form, and its enables are reapplied, so it shows the
    // replaced records.
    FillValveTrain();
}

}  // namespace ridgeline
