/*
 * Edits a working copy, m_work, of the session's report settings across up to eight tabs; only OK
 * writes it back. The constructor builds every page, then LoadAll fills the widgets from m_work.
 * The Custom, Analysis and Details pages each show one of ten numbered definitions. Switching
 * definition or tab first saves the shown one, tracked by m_shown*, into m_work, then loads the
 * next. Insert and Delete act on whichever height slot, analysis line or details column last held
 * focus, which a focus watch records in m_choice.
 */
#include "app/reports/report_setup_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/frame/enter_moves_on.h"
#include "app/frame/latin_text.h"
#include "controls/fixed_font.h"
#include "reports/report_lists.h"
#include "reports/report_setup.h"
#include "reports/report_text.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "program/app_session.h"

namespace ridgeline {

namespace {

// Help topic sent with HelpRequested when Help is clicked.
constexpr int kHelpTopic = 24;

// Captions of the nine By Lobe check boxes, used once for the cam group and once for the valve
// group.
const char* const kByLobeNames[] = {"Peak Acc's", "C/L", ".050 C/L", "Lift @ TDC", "Lobe Sep.",
                                    "Lash",       "R Ratio", "Runout", "Peak Lifts"};
// Captions of the seven By Lift options, one set per lift group.
const char* const kByLiftNames[] = {"Duration", "Open", "Close", "Area", "Factor", "Overlap", "Variance"};

// Settings text is kept as Latin-1, and toLatin1 turns characters outside it into '?'.
std::string Std(const QString& s) { return s.toLatin1().toStdString(); }
std::size_t Sz(int i) { return static_cast<std::size_t>(i); }

// Combo positions follow the order of the entries in list. ListCode and the PositionOfCode
// functions translate between a position and the code stored in the settings.
QComboBox* ListCombo(std::span<const ReportListEntry> list, QWidget* parent) {
    auto* c = new QComboBox(parent);
    for (const ReportListEntry& e : list) c->addItem(Latin(e.Text));
    c->setMaxVisibleItems(20);
    return c;
}

QComboBox* DefinitionChoice(QWidget* parent) {
    auto* c = new QComboBox(parent);
    // Combo index i is definition i+1, and the Current fields store it that way.
    for (int i = 1; i <= 10; ++i) c->addItem(QStringLiteral("Report %1").arg(i));
    return c;
}

// A page that scrolls when the screen is small.
QWidget* Scrolled(QWidget* content, QWidget* parent) {
    // Resizable, so the content fills the page when there is room and scrolls only when there is
    // not.
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

}  // namespace

ReportSetupDialog::ReportSetupDialog(AppSession& session, bool restricted, QWidget* parent)
    : QDialog(parent), m_session(session), m_restricted(restricted), m_metric(session.Settings().Measuring.UseMM),
      m_work(session.Settings().Reports) {
    setObjectName(QStringLiteral("frmReportSetup"));
    setWindowTitle(QStringLiteral("Report Setup"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(BuildGeneralPage(), QStringLiteral("General"));
    m_tabs->addTab(BuildByLobePage(), QStringLiteral("By Lobe Report"));
    m_tabs->addTab(BuildByLiftPage(), QStringLiteral("By Lift Report"));
    m_tabs->addTab(BuildCustomPage(), QStringLiteral("Customized Report"));
    // && shows a literal ampersand; a single & would mark a shortcut key.
    m_tabs->addTab(BuildCamCardPage(), QStringLiteral("Cam Card && Open/Close Reports"));
    m_tabs->addTab(BuildAnalysisPage(), QStringLiteral("Analysis Report"));
    m_tabs->addTab(BuildDetailsPage(), QStringLiteral("Lobe Details Report"));
    m_tabs->addTab(BuildDeviationPage(), QStringLiteral("Deviation Report"));
    layout->addWidget(m_tabs);

    auto* buttons = new QDialogButtonBox(this);
    m_insert = buttons->addButton(QStringLiteral("Insert"), QDialogButtonBox::ActionRole);
    m_delete = buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::ActionRole);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    // OK does not become the default button when it takes focus.
    ok->setAutoDefault(false);
    // Insert and Delete never take focus. Clicking them therefore leaves focus, and with it
    // m_choice, on the box they are to act on.
    for (QPushButton* b : {m_insert, m_delete}) b->setFocusPolicy(Qt::NoFocus), b->setAutoDefault(false);
    connect(m_insert, &QPushButton::clicked, this, &ReportSetupDialog::InsertAtChoice);
    connect(m_delete, &QPushButton::clicked, this, &ReportSetupDialog::DeleteAtChoice);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] {
        // Clears the choice directly before asking for help, as focus reaching Help would.
        OnFocusChanged(m_help);
        emit HelpRequested(kHelpTopic);
    });
    EnterMovesOn::Install(this);
    layout->addWidget(buttons);

    // Watches focus across the whole application; OnFocusChanged ignores widgets in other windows.
    // The connection handle is kept so the destructor can drop it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving a tab saves all three shown definitions into m_work and reloads them, so every
        // page matches m_work. Insert and Delete appear only on pages marked insertDelete, and the
        // old choice is dropped.
        SaveDefinitions();
        LoadCustom();
        LoadAnalysis();
        LoadDetails();
        const QWidget* page = m_tabs->widget(index);
        // By Lobe and By Lift mark their page widget directly. Analysis and Details are marked on
        // their scroll area through InsertDeletePage, and that scroll area is the widget the tab
        // holds.
        const bool listPage = page && (page->property("insertDelete").toBool());
        m_insert->setVisible(listPage);
        m_delete->setVisible(listPage);
        m_choice = {};
    });

    // Runs only after every page exists, since it fills widgets on all of them.
    LoadAll();
    // A restricted dialog also hides the valve height group and the Open/Close frame. Their
    // widgets still exist and are still loaded and stored.
    if (m_restricted) {
        for (int page : {kDeviation, kDetails, kAnalysis, kCustom, kByLift}) m_tabs->removeTab(page);
        // With those five pages gone, General, By Lobe and Cam Card remain, so index 2 is the Cam
        // Card page.
        m_tabs->setTabText(2, QStringLiteral("Cam Card Report"));
        m_valveHeightsFrame->hide();
        m_openCloseFrame->hide();
    }
    m_tabs->setCurrentIndex(0);
    // Set here because currentChanged, which normally sets them, is not raised while the current
    // page stays at 0.
    m_insert->setVisible(false);
    m_delete->setVisible(false);
    // Every tab caption and both height frames side by side fit without scrolling where the screen
    // has the room; a smaller screen gets the whole dialog, its pages scrolling.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1080, 620);
    // For example, a 1366x768 screen gives a 1080x620 minimum, while a 1024x600 screen gives
    // 1024x600 with the pages scrolling.
    setMinimumSize(std::min(1080, screen.width()), std::min(620, screen.height()));
}

ReportSetupDialog::~ReportSetupDialog() {
    // The children go before QObject would drop the connection; focus moving meanwhile must not
    // reach the half-destroyed dialog.
    disconnect(m_focusWatch);
}

// ---- pages ---------------------------------------------------------------------------------------

QWidget* ReportSetupDialog::BuildGeneralPage() {
    auto* page = new QWidget(this);
    auto* form = new QVBoxLayout(page);
    form->addWidget(new QLabel(QStringLiteral("Printout Heading"), page));
    m_heading = new QPlainTextEdit(page);
    m_heading->setObjectName(QStringLiteral("txtHeading"));
    m_heading->setFont(FixedPitchFont());
    m_heading->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addWidget(m_heading);
    m_includeDate = new QCheckBox(QStringLiteral("Include Date on Reports"), page);
    m_includeTime = new QCheckBox(QStringLiteral("Include Time on Reports"), page);
    m_includeNotes = new QCheckBox(QStringLiteral("Include Notes on Reports"), page);
    m_comments = new QCheckBox(QStringLiteral("Comments on Printouts"), page);
    m_limit80 = new QCheckBox(QStringLiteral("Limit on-screen reports to 80 columns "), page);
    for (QCheckBox* c : {m_includeDate, m_includeTime, m_includeNotes, m_comments, m_limit80}) form->addWidget(c);
    return page;
}

// Every height entry, in the height frames, on the Cam Card page and in the lift grids, rewrites
// itself in the current unit's format when editing ends.
QLineEdit* ReportSetupDialog::NewHeightBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaximumWidth(90);
    box->setProperty("heightBox", true);
    connect(box, &QLineEdit::editingFinished, this, [this, box] { ReformatHeight(box); });
    return box;
}

void ReportSetupDialog::ReformatHeight(QLineEdit* box) {
    // An empty box stays empty instead of being parsed and shown as a number.
    if (box->text().trimmed().isEmpty()) return;
    // Parsing and then formatting with m_metric gives the box the same form ShowHeights would.
    box->setText(Latin(HeightText(ParseHeightText(Std(box->text()), m_metric), m_metric)));
}

// Makes kHeightsPerGroup boxes for the slots from firstSlot on, registers each in m_heights and
// tags it with its slot for OnFocusChanged. They fill ten rows per column, so box k sits at row
// k%10, column k/10; for example, k=13 lands at row 3, column 1.
QGroupBox* ReportSetupDialog::HeightFrame(const QString& title, int firstSlot, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(frame);
    for (int k = 0; k < kHeightsPerGroup; ++k) {
        QLineEdit* box = NewHeightBox(frame);
        box->setObjectName(QStringLiteral("txtHeight%1").arg(firstSlot + k));
        box->setProperty("slot", firstSlot + k);
        m_heights[Sz(firstSlot + k)] = box;
        grid->addWidget(box, k % 10, k / 10);
    }
    return frame;
}

QWidget* ReportSetupDialog::BuildByLobePage() {
    auto* page = new QWidget(this);
    page->setProperty("insertDelete", true);
    auto* layout = new QHBoxLayout(page);
    // Cam lift heights use the slots from 0 and valve lift heights the slots from 20. By Lift uses
    // the slots from 40 and 60.
    const std::pair<const char*, int> groups[] = {{"Cam Lift Checking Heights", 0}, {"Valve Lift Checking Heights", 20}};
    for (const auto& [title, first] : groups) {
        QGroupBox* frame = HeightFrame(QString::fromLatin1(title), first, page);
        auto* grid = static_cast<QGridLayout*>(frame->layout());
        // Cam options fill m_byLobe from 0 and valve options from kByLobeValveOptions. Any slot no
        // box fills stays null, and LoadAll and Store skip it.
        const int optionBase = first == 0 ? 0 : kByLobeValveOptions;
        for (int i = 0; i < 9; ++i) {
            auto* box = new QCheckBox(QString::fromLatin1(kByLobeNames[i]), frame);
            m_byLobe[Sz(optionBase + i)] = box;
            // The check boxes go in grid column 2, to the right of the height columns.
            grid->addWidget(box, i, 2);
        }
        // Kept so a restricted dialog can hide the valve group.
        if (first == 20) m_valveHeightsFrame = frame;
        layout->addWidget(frame);
    }
    return page;
}

QWidget* ReportSetupDialog::BuildByLiftPage() {
    auto* page = new QWidget(this);
    page->setProperty("insertDelete", true);
    auto* layout = new QHBoxLayout(page);
    const std::pair<const char*, int> groups[] = {{"Cam Lift", 40}, {"Valve Lift", 60}};
    for (const auto& [title, first] : groups) {
        auto* outer = new QGroupBox(QString::fromLatin1(title), page);
        auto* outerLayout = new QHBoxLayout(outer);
        // The height frame nests inside the outer group, with the option column to its right.
        outerLayout->addWidget(HeightFrame(QStringLiteral("Checking Heights"), first, outer));
        auto* options = new QVBoxLayout;
        // Cam options start at 0 in m_byLift and valve options at kByLiftValveOptions.
        const int optionBase = first == 40 ? 0 : kByLiftValveOptions;
        for (int i = 0; i < 7; ++i) {
            auto* box = new QCheckBox(QString::fromLatin1(kByLiftNames[i]), outer);
            m_byLift[Sz(optionBase + i)] = box;
            options->addWidget(box);
        }
        options->addStretch(1);
        outerLayout->addLayout(options);
        layout->addWidget(outer);
    }
    return page;
}

QWidget* ReportSetupDialog::BuildCustomPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_customChoice = DefinitionChoice(page);
    // activated fires only for a user's choice, after the index has already changed. At that point
    // m_shownCustom still names the previous definition, so SaveCustom stores the edits there
    // before LoadCustom shows the new one.
    connect(m_customChoice, &QComboBox::activated, this, [this] {
        SaveCustom();
        LoadCustom();
    });
    form->addRow(m_customChoice);
    m_customTitle = new QLineEdit(page);
    form->addRow(QStringLiteral("Report Title:"), m_customTitle);
    auto* columns = new QGridLayout;
    for (int i = 0; i < kCustomColumns; ++i) {
        m_customColumns[Sz(i)] = ListCombo(CustomContentList(), page);
        // Six rows per pair of grid columns, label first. For example, Column 8 (i=7) lands at row
        // 1, label in grid column 2 and combo in 3.
        columns->addWidget(new QLabel(QStringLiteral("Column %1").arg(i + 1), page), i % 6, (i / 6) * 2);
        columns->addWidget(m_customColumns[Sz(i)], i % 6, (i / 6) * 2 + 1);
    }
    form->addRow(columns);
    m_customStep = new QLineEdit(page);
    m_customStep->setMaximumWidth(80);
    connect(m_customStep, &QLineEdit::editingFinished, this, [this] {
        // CheckCustomSpacing supplies the text to show and whether focus must stay in the box.
        const CheckedEntry e = CheckCustomSpacing(Std(m_customStep->text()));
        m_customStep->setText(Latin(e.Text));
        if (e.KeepFocus) m_customStep->setFocus();
    });
    form->addRow(QStringLiteral("Angle Spacing"), m_customStep);
    auto* degrees = new QHBoxLayout;
    m_camDegrees = new QRadioButton(QStringLiteral("Cam Degrees"), page);
    m_crankDegrees = new QRadioButton(QStringLiteral("Crank Degrees"), page);
    degrees->addWidget(m_camDegrees);
    degrees->addWidget(m_crankDegrees);
    form->addRow(degrees);
    m_excludeBase = new QCheckBox(QStringLiteral("Exclude Base Circle"), page);
    form->addRow(m_excludeBase);
    return page;
}

QWidget* ReportSetupDialog::BuildCamCardPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* card = new QGroupBox(QStringLiteral(" Cam Card Report "), page);
    auto* cardForm = new QFormLayout(card);
    const char* names[] = {"First Height", "Second Height", "Third Height"};
    for (int i = 0; i < 3; ++i) {
        m_camCard[Sz(i)] = NewHeightBox(card);
        cardForm->addRow(QString::fromLatin1(names[i]), m_camCard[Sz(i)]);
    }
    cardForm->addRow(new QLabel(QStringLiteral("Enter 0 to skip a checking height"), card));
    layout->addWidget(card);
    m_openCloseFrame = new QGroupBox(QStringLiteral(" Open / Close Report "), page);
    auto* ocForm = new QFormLayout(m_openCloseFrame);
    m_openCloseStep = new QLineEdit(m_openCloseFrame);
    m_openCloseStep->setMaximumWidth(80);
    connect(m_openCloseStep, &QLineEdit::editingFinished, this, [this] {
        const CheckedEntry e = CheckOpenCloseSpacing(Std(m_openCloseStep->text()));
        // CheckOpenCloseSpacing may also ask for a beep, which goes through the session's user
        // interface.
        if (e.Beep) Beep();
        m_openCloseStep->setText(Latin(e.Text));
        if (e.KeepFocus) m_openCloseStep->setFocus();
    });
    ocForm->addRow(QStringLiteral("Angle Spacing"), m_openCloseStep);
    layout->addWidget(m_openCloseFrame);
    layout->addStretch(1);
    return page;
}

QWidget* ReportSetupDialog::BuildAnalysisPage() {
    auto* content = new QWidget(this);
    auto* form = new QVBoxLayout(content);
    auto* top = new QHBoxLayout;
    m_analysisChoice = DefinitionChoice(content);
    connect(m_analysisChoice, &QComboBox::activated, this, [this] {
        SaveAnalysis();
        LoadAnalysis();
    });
    top->addWidget(m_analysisChoice);
    m_analysisCam = new QRadioButton(QStringLiteral("Cam Lift"), content);
    m_analysisValve = new QRadioButton(QStringLiteral("Valve Lift"), content);
    top->addWidget(m_analysisCam);
    top->addWidget(m_analysisValve);
    top->addStretch(1);
    form->addLayout(top);
    auto* title = new QFormLayout;
    m_analysisTitle = new QLineEdit(content);
    title->addRow(QStringLiteral("Report Title:"), m_analysisTitle);
    form->addLayout(title);
    auto* stats = new QGridLayout;
    for (int i = 0; i < kAnalysisStatColumns; ++i) {
        // Two statistic columns per row; for example, i=3 goes to row 1, label in grid column 2
        // and combo in 3. Grid column 4 stretches to take any spare width.
        stats->addWidget(new QLabel(QStringLiteral("Column %1").arg(i + 1), content), i / 2, (i % 2) * 2);
        m_statColumns[Sz(i)] = ListCombo(AnalysisStatList(), content);
        stats->addWidget(m_statColumns[Sz(i)], i / 2, (i % 2) * 2 + 1);
    }
    stats->setColumnStretch(4, 1);
    form->addLayout(stats);
    // Analysis rows tag their widgets with the property line, so focus on them yields
    // Choice::AnalysisLine.
    form->addLayout(LiftContentsGrid(content, QStringLiteral("Line"), "line", AnalysisLineList(), m_analysisLifts,
                                     m_analysisLines));
    // Returns the scroll area rather than content, because the area is the tab's page.
    return InsertDeletePage(content);
}

QWidget* ReportSetupDialog::BuildDetailsPage() {
    auto* content = new QWidget(this);
    auto* form = new QVBoxLayout(content);
    auto* top = new QHBoxLayout;
    m_detailsChoice = DefinitionChoice(content);
    connect(m_detailsChoice, &QComboBox::activated, this, [this] {
        SaveDetails();
        LoadDetails();
    });
    top->addWidget(m_detailsChoice);
    m_detailsCam = new QRadioButton(QStringLiteral("Cam Lift"), content);
    m_detailsValve = new QRadioButton(QStringLiteral("Valve Lift"), content);
    top->addWidget(m_detailsCam);
    top->addWidget(m_detailsValve);
    m_detailsFooter = new QCheckBox(QStringLiteral("Include Variation Footer"), content);
    top->addWidget(m_detailsFooter);
    top->addStretch(1);
    form->addLayout(top);
    auto* title = new QFormLayout;
    m_detailsTitle = new QLineEdit(content);
    title->addRow(QStringLiteral("Report Title:"), m_detailsTitle);
    form->addLayout(title);
    // Details rows are tagged column, which yields Choice::DetailsColumn.
    form->addLayout(LiftContentsGrid(content, QStringLiteral("Column"), "column", DetailsColumnList(), m_detailsLifts,
                                     m_detailsColumns));
    return InsertDeletePage(content);
}

// Builds a header row and then one row per entry of lifts, numbered from 1. Row n's lift box and
// contents combo both carry property set to n, so the choice index is 1-based and n-1 is the array
// position. contents must hold at least as many entries as lifts. Changing a combo re-decides
// which lift boxes are enabled.
QGridLayout* ReportSetupDialog::LiftContentsGrid(QWidget* content, const QString& rowTitle, const char* property,
                                                 std::span<const ReportListEntry> list, std::span<QLineEdit*> lifts,
                                                 std::span<QComboBox*> contents) {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(rowTitle, content), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Lift"), content), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contents"), content), 0, 2);
    for (int n = 1; n <= static_cast<int>(lifts.size()); ++n) {
        grid->addWidget(new QLabel(QString::number(n), content), n, 0);
        QLineEdit* lift = NewHeightBox(content);
        lift->setProperty(property, n);
        lifts[Sz(n - 1)] = lift;
        grid->addWidget(lift, n, 1);
        QComboBox* combo = ListCombo(list, content);
        combo->setProperty(property, n);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { ApplyLiftEnables(); });
        contents[Sz(n - 1)] = combo;
        grid->addWidget(combo, n, 2);
    }
    grid->setColumnStretch(3, 1);
    return grid;
}

QWidget* ReportSetupDialog::InsertDeletePage(QWidget* content) {
    QWidget* page = Scrolled(content, this);
    page->setProperty("insertDelete", true);
    return page;
}

QWidget* ReportSetupDialog::BuildDeviationPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_deviationLifts = new QCheckBox(QStringLiteral("Include Lift Detail on Reports"), page);
    form->addRow(m_deviationLifts);
    m_deviationStep = new QLineEdit(page);
    m_deviationStep->setMaximumWidth(80);
    connect(m_deviationStep, &QLineEdit::editingFinished, this, [this] {
        // Rewrites the text as CheckDeviationStep returns it and keeps focus in the box when the
        // check asks for that.
        const CheckedEntry e = CheckDeviationStep(Std(m_deviationStep->text()));
        m_deviationStep->setText(Latin(e.Text));
        if (e.KeepFocus) m_deviationStep->setFocus();
    });
    form->addRow(QStringLiteral("Angle Increment (cam degrees)"), m_deviationStep);
    return page;
}

// ---- loading and saving ---------------------------------------------------------------------------

void ReportSetupDialog::ShowHeights() {
    for (int slot = 0; slot < kCheckHeightCount; ++slot) {
        // Shows every one of the kCheckHeightCount slots from m_work in the current unit.
        m_heights[Sz(slot)]->setText(Latin(HeightText(m_work.CheckHeights[Sz(slot)], m_metric)));
    }
}

void ReportSetupDialog::ReadHeights() {
    for (int slot = 0; slot < kCheckHeightCount; ++slot) {
        // Needed before Insert or Delete shift heights, so that typing not yet stored shifts with
        // them.
        m_work.CheckHeights[Sz(slot)] = ParseHeightText(Std(m_heights[Sz(slot)]->text()), m_metric);
    }
}

void ReportSetupDialog::LoadAll() {
    QString heading;
    // Each heading line is followed by a line end, the last one too. Store drops the empty piece
    // this leaves at the end.
    for (const std::string& line : m_work.HeadingLines) heading += Latin(line) + QLatin1Char('\n');
    m_heading->setPlainText(heading);
    m_includeDate->setChecked(m_work.IncludeDate);
    m_includeTime->setChecked(m_work.IncludeTime);
    m_includeNotes->setChecked(m_work.IncludeNotes);
    m_comments->setChecked(m_work.ReportComments);
    m_limit80->setChecked(m_work.Limit80);
    ShowHeights();
    for (int i = 0; i < kByLobeOptionCount; ++i) {
        // Null slots, never given a check box, are skipped.
        if (m_byLobe[Sz(i)]) m_byLobe[Sz(i)]->setChecked(m_work.ByLobeOptions[Sz(i)]);
    }
    for (int i = 0; i < kByLiftOptionCount; ++i) m_byLift[Sz(i)]->setChecked(m_work.ByLiftOptions[Sz(i)]);
    for (int i = 0; i < 3; ++i) m_camCard[Sz(i)]->setText(Latin(HeightText(m_work.CamCardHeights[Sz(i)], m_metric)));
    // The stored step goes through the same check used while editing, so the box shows the checked
    // text form.
    m_openCloseStep->setText(Latin(CheckOpenCloseSpacing(NumberText(m_work.OpenCloseStep, 0, 3)).Text));
    m_deviationLifts->setChecked(m_work.DeviationLifts);
    m_deviationStep->setText(Latin(CheckDeviationStep(NumberText(m_work.DeviationStep, 0, 3)).Text));
    // The Current fields are 1-based. Clamping keeps stray values in range: 0 shows Report 1 and
    // 12 shows Report 10.
    m_customChoice->setCurrentIndex(std::clamp<int>(m_work.CurrentCustom, 1, 10) - 1);
    m_analysisChoice->setCurrentIndex(std::clamp<int>(m_work.CurrentAnalysis, 1, 10) - 1);
    m_detailsChoice->setCurrentIndex(std::clamp<int>(m_work.CurrentDetails, 1, 10) - 1);
    // These set m_shownCustom, m_shownAnalysis and m_shownDetails, which every later Save call
    // writes to.
    LoadCustom();
    LoadAnalysis();
    LoadDetails();
}

void ReportSetupDialog::LoadCustom() {
    // Remembers which definition is on the page, so SaveCustom writes back to it even after the
    // combo has moved on.
    m_shownCustom = m_customChoice->currentIndex();
    const CustomReportDef& d = m_work.CustomDefs[Sz(m_shownCustom)];
    m_customTitle->setText(Latin(d.Title));
    // Stored codes are turned into combo positions.
    for (int i = 0; i < kCustomColumns; ++i) m_customColumns[Sz(i)]->setCurrentIndex(CustomPositionOfCode(d.CustomColumns[Sz(i)]));
    m_customStep->setText(Latin(CheckCustomSpacing(NumberText(d.DegStep, 0, 3)).Text));
    (d.CrankDegrees ? m_crankDegrees : m_camDegrees)->setChecked(true);
    m_excludeBase->setChecked(d.ExcludeBaseCircle);
}

void ReportSetupDialog::SaveCustom() {
    CustomReportDef& d = m_work.CustomDefs[Sz(m_shownCustom)];
    d.Title = Std(m_customTitle->text());
    for (int i = 0; i < kCustomColumns; ++i) {
        // Combo positions turn back into list codes, narrowed to the int16 the definition stores.
        d.CustomColumns[Sz(i)] = static_cast<std::int16_t>(ListCode(CustomContentList(), m_customColumns[Sz(i)]->currentIndex()));
    }
    // The checked value is stored, not the raw text.
    d.DegStep = CheckCustomSpacing(Std(m_customStep->text())).Value;
    d.CrankDegrees = m_crankDegrees->isChecked();
    d.ExcludeBaseCircle = m_excludeBase->isChecked();
    // Saving also makes the shown definition the current one.
    m_work.CurrentCustom = static_cast<std::int16_t>(m_shownCustom + 1);
}

void ReportSetupDialog::LoadAnalysis() {
    m_shownAnalysis = m_analysisChoice->currentIndex();
    const AnalysisReportDef& d = m_work.AnalysisDefs[Sz(m_shownAnalysis)];
    m_analysisTitle->setText(Latin(d.Title));
    for (int i = 0; i < kAnalysisStatColumns; ++i) {
        // A code missing from the statistic list shows position 0.
        m_statColumns[Sz(i)]->setCurrentIndex(ListPosition(AnalysisStatList(), d.StatColumns[Sz(i)], 0));
    }
    (d.ValveLift ? m_analysisValve : m_analysisCam)->setChecked(true);
    for (int n = 0; n < kAnalysisLines; ++n) {
        m_analysisLines[Sz(n)]->setCurrentIndex(AnalysisPositionOfCode(d.Lines[Sz(n)]));
        m_analysisLifts[Sz(n)]->setText(Latin(HeightText(d.Lifts[Sz(n)], m_metric)));
    }
    // Enables or disables the lift boxes to match the lines just loaded.
    ApplyLiftEnables();
}

void ReportSetupDialog::SaveAnalysis() {
    AnalysisReportDef& d = m_work.AnalysisDefs[Sz(m_shownAnalysis)];
    d.Title = Std(m_analysisTitle->text());
    for (int i = 0; i < kAnalysisStatColumns; ++i) d.StatColumns[Sz(i)] = ListCode(AnalysisStatList(), m_statColumns[Sz(i)]->currentIndex());
    d.ValveLift = m_analysisValve->isChecked();
    for (int n = 0; n < kAnalysisLines; ++n) {
        d.Lines[Sz(n)] = ListCode(AnalysisLineList(), m_analysisLines[Sz(n)]->currentIndex());
        d.Lifts[Sz(n)] = ParseHeightText(Std(m_analysisLifts[Sz(n)]->text()), m_metric);
    }
    // Saving also makes the shown analysis definition the current one.
    m_work.CurrentAnalysis = static_cast<std::int16_t>(m_shownAnalysis + 1);
}

void ReportSetupDialog::LoadDetails() {
    m_shownDetails = m_detailsChoice->currentIndex();
    const DetailsReportDef& d = m_work.DetailsDefs[Sz(m_shownDetails)];
    m_detailsTitle->setText(Latin(d.Title));
    (d.ValveLift ? m_detailsValve : m_detailsCam)->setChecked(true);
    // Lines and their lifts below follow the same Load order as the Analysis page.
    m_detailsFooter->setChecked(d.VariationFooter);
    for (int n = 0; n < kDetailsColumns; ++n) {
        m_detailsColumns[Sz(n)]->setCurrentIndex(DetailsPositionOfCode(d.ColumnItems[Sz(n)]));
        m_detailsLifts[Sz(n)]->setText(Latin(HeightText(d.Lifts[Sz(n)], m_metric)));
    }
    ApplyLiftEnables();
}

void ReportSetupDialog::SaveDetails() {
    DetailsReportDef& d = m_work.DetailsDefs[Sz(m_shownDetails)];
    d.Title = Std(m_detailsTitle->text());
    d.ValveLift = m_detailsValve->isChecked();
    d.VariationFooter = m_detailsFooter->isChecked();
    for (int n = 0; n < kDetailsColumns; ++n) {
        d.ColumnItems[Sz(n)] = ListCode(DetailsColumnList(), m_detailsColumns[Sz(n)]->currentIndex());
        d.Lifts[Sz(n)] = ParseHeightText(Std(m_detailsLifts[Sz(n)]->text()), m_metric);
    }
    // Saving also makes the shown details definition the current one.
    m_work.CurrentDetails = static_cast<std::int16_t>(m_shownDetails + 1);
}

// Called before every tab switch and from Store, so m_work always holds the edits of all three
// shown definitions.
void ReportSetupDialog::SaveDefinitions() {
    SaveCustom();
    SaveAnalysis();
    SaveDetails();
}

// Enables each lift box only when AnalysisLiftEnabled or DetailsLiftEnabled accepts the code
// chosen in that row. Rows whose widgets do not exist yet are skipped.
void ReportSetupDialog::ApplyLiftEnables() {
    for (int n = 0; n < kAnalysisLines; ++n) {
        if (!m_analysisLines[Sz(n)] || !m_analysisLifts[Sz(n)]) continue;
        m_analysisLifts[Sz(n)]->setEnabled(AnalysisLiftEnabled(ListCode(AnalysisLineList(), m_analysisLines[Sz(n)]->currentIndex())));
    }
    for (int n = 0; n < kDetailsColumns; ++n) {
        if (!m_detailsColumns[Sz(n)] || !m_detailsLifts[Sz(n)]) continue;
        m_detailsLifts[Sz(n)]->setEnabled(DetailsLiftEnabled(ListCode(DetailsColumnList(), m_detailsColumns[Sz(n)]->currentIndex())));
    }
}

// ---- Insert and Delete ----------------------------------------------------------------------------

void ReportSetupDialog::OnFocusChanged(QWidget* now) {
    // Focus outside this dialog is ignored, because the watch sees the whole application.
    if (!now || now->window() != this) return;
    const QVariant slot = now->property("slot");
    const QVariant line = now->property("line");
    const QVariant column = now->property("column");
    // Height boxes carry slot, and lift rows carry line or column. The first of these properties
    // found decides the choice.
    if (slot.isValid()) {
        m_choice = {Choice::Height, slot.toInt()};
    } else if (line.isValid()) {
        m_choice = {Choice::AnalysisLine, line.toInt()};
    } else if (column.isValid()) {
        m_choice = {Choice::DetailsColumn, column.toInt()};
    } else if (qobject_cast<QCheckBox*>(now) || qobject_cast<QTabBar*>(now) || now == m_help) {
        m_choice = {};
    }
    // Insert and Delete are usable only while a choice is held.
    m_insert->setEnabled(m_choice.kind != Choice::None);
    m_delete->setEnabled(m_choice.kind != Choice::None);
}

void ReportSetupDialog::InsertAtChoice() {
    // Copied because the refocusing below runs OnFocusChanged, which may change m_choice. The copy
    // is restored at the end.
    const Choice c = m_choice;
    switch (c.kind) {
        case Choice::Height: {
            ReadHeights();
            // Integer division rounds the slot down to its group's first slot, and the remainder
            // is its place in the group. For example, with 20 per group, slot 47 gives group 40
            // and place 7.
            const auto group = static_cast<HeightGroup>(c.index / kHeightsPerGroup * kHeightsPerGroup);
            InsertHeight(m_work, group, c.index % kHeightsPerGroup);
            ShowHeights();
            // The new slot is left blank and focused, ready for a height to be typed.
            m_heights[Sz(c.index)]->clear();
            m_heights[Sz(c.index)]->setFocus();
            break;
        }
        case Choice::AnalysisLine:
            // Saved first so the page's edits shift with the lines. c.index is 1-based here.
            SaveAnalysis();
            InsertAnalysisLine(m_work.AnalysisDefs[Sz(m_shownAnalysis)], c.index);
            LoadAnalysis();
            // The new row's widgets sit at array position c.index-1.
            m_analysisLifts[Sz(c.index - 1)]->clear();
            m_analysisLines[Sz(c.index - 1)]->setFocus();
            break;
        case Choice::DetailsColumn:
            SaveDetails();
            InsertDetailsColumn(m_work.DetailsDefs[Sz(m_shownDetails)], c.index);
            LoadDetails();
            m_detailsLifts[Sz(c.index - 1)]->clear();
            m_detailsColumns[Sz(c.index - 1)]->setFocus();
            break;
        // With nothing chosen, it beeps and leaves m_choice as it was.
        case Choice::None: Beep(); return;
    }
    m_choice = c;
}

void ReportSetupDialog::DeleteAtChoice() {
    const Choice c = m_choice;
    switch (c.kind) {
        case Choice::Height: {
            // Typed heights are read in first so they shift with the delete.
            ReadHeights();
            const auto group = static_cast<HeightGroup>(c.index / kHeightsPerGroup * kHeightsPerGroup);
            DeleteHeight(m_work, group, c.index % kHeightsPerGroup);
            ShowHeights();
            // Focus stays on the same slot, which now holds the height that followed.
            m_heights[Sz(c.index)]->setFocus();
            break;
        }
        case Choice::AnalysisLine:
            SaveAnalysis();
            DeleteAnalysisLine(m_work.AnalysisDefs[Sz(m_shownAnalysis)], c.index);
            LoadAnalysis();
            // Focus returns to the same line number, which now holds the next line.
            m_analysisLines[Sz(c.index - 1)]->setFocus();
            break;
        case Choice::DetailsColumn:
            SaveDetails();
            DeleteDetailsColumn(m_work.DetailsDefs[Sz(m_shownDetails)], c.index);
            LoadDetails();
            m_detailsColumns[Sz(c.index - 1)]->setFocus();
            break;
        case Choice::None: Beep(); return;
    }
    m_choice = c;
}

// ---- OK ------------------------------------------------------------------------------------------

void ReportSetupDialog::Store() {
    // Saves the shown definitions first, then every other page's widgets, into m_work before
    // copying it whole into the settings.
    SaveDefinitions();
    for (int i = 0; i < 3; ++i) m_work.CamCardHeights[Sz(i)] = ParseHeightText(Std(m_camCard[Sz(i)]->text()), m_metric);
    ReadHeights();
    for (int i = 0; i < kByLobeOptionCount; ++i) {
        if (m_byLobe[Sz(i)]) m_work.ByLobeOptions[Sz(i)] = m_byLobe[Sz(i)]->isChecked();
    }
    for (int i = 0; i < kByLiftOptionCount; ++i) m_work.ByLiftOptions[Sz(i)] = m_byLift[Sz(i)]->isChecked();
    // Step boxes are stored as their checked values, not as raw text.
    m_work.OpenCloseStep = CheckOpenCloseSpacing(Std(m_openCloseStep->text())).Value;
    m_work.DeviationLifts = m_deviationLifts->isChecked();
    m_work.DeviationStep = CheckDeviationStep(Std(m_deviationStep->text())).Value;
    m_work.IncludeDate = m_includeDate->isChecked();
    m_work.IncludeTime = m_includeTime->isChecked();
    m_work.IncludeNotes = m_includeNotes->isChecked();
    m_work.ReportComments = m_comments->isChecked();
    m_work.Limit80 = m_limit80->isChecked();
    m_work.HeadingLines.clear();
    QStringList lines = m_heading->toPlainText().split(QLatin1Char('\n'));
    // The box shows each line followed by a line end; that last end opens no line of its own.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    for (const QString& line : lines) m_work.HeadingLines.push_back(Std(line));
    // The only place the session's report settings change; Cancel never reaches it.
    m_session.Settings().Reports = m_work;
}

// OK stores before closing, while Cancel goes straight to reject and leaves the settings
// untouched.
void ReportSetupDialog::accept() {
    Store();
    QDialog::accept();
}

// Beeps through the session's user interface.
void ReportSetupDialog::Beep() { m_session.Ui().Beep(); }

}  // namespace ridgeline
