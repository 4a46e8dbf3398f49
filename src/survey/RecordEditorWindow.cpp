/*
 * Builds the record editor's tool window and moves texts between its widgets and the widget-free
 * RecordEditorLogic. The actions follow one order: readBoxes copies only the boxes the user
 * changed into the logic's EditorBoxes, the logic acts, and writeBoxes shows the result again.
 * writeBoxes remembers each shown text in m_shown, so the next read can tell typing from display.
 * The location box switches between an input mask and free text according to the address-2 setup,
 * and typing limits grow to fit longer stored texts. HistoryGraph draws each reading as a pair of
 * bars, and the window's position is kept in the settings store in twips.
 */
#include "survey/RecordEditorWindow.h"

#include "core/AppContext.h"
#include "core/LoggerRecord.h"
#include "core/WindowPlacement.h"
#include "data/Location.h"
#include "survey/SurveyLayout.h"
#include "widgets/TextWidths.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace {

// How many leading characters of the user comments box are selected when it takes the focus.
constexpr int userCommentsSelection = 30;
// Positions are stored in twips and converted at 15 per pixel: a stored left of 1500 becomes 100
// pixels.
constexpr int twipsPerPixel = 15;

// Whether a key press changes the text of the box it goes to.
bool editsText(const QKeyEvent *key)
{
    const QString text = key->text();
    // True for a printable character, Backspace, Delete, Paste or Cut; the event filter uses it to
    // decide when the location mask goes on.
    return (!text.isEmpty() && text[0].isPrint()) || key->key() == Qt::Key_Backspace
        || key->key() == Qt::Key_Delete || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
}

} // namespace

// The history as 50 pairs of bars, reading 1 on the left: levels stand on the level axis,
// spreads hang from the spread minimum line, and a yellow date label under each pair
// shows the reading's date as its tool tip.
class HistoryGraph : public QWidget
{
public:
    static constexpr int Pairs = LoggerRecord::NumHistories;
    // The width of the margin left of the first pair, where the 0 and 99 marks are written.
    static constexpr int Left = 34;
    // The horizontal step from one pair to the next; each bar sits centred in its pitch, (12 - 8)
    // / 2 = 2 pixels in.
    static constexpr int Pitch = 12;
    static constexpr int BarWidth = 8;
    // The level axis and the level minimum are the same line, so level bars stand on the 0 line.
    // The level span is 220 - 22 = 198 pixels, and the spread span is 345 - 246 = 99 pixels, one
    // per unit.
    static constexpr GraphLines Lines{/*levelAxis*/ 220, /*levelMax*/ 22, /*levelMin*/ 220,
                                      /*spreadMin*/ 246, /*spreadMax*/ 345};
    // The yellow date labels take rows 226 to 239, between the level axis and the spread minimum
    // line.
    static constexpr int DateTop = 226;
    static constexpr int DateHeight = 14;

    HistoryGraph(const QString &levelCaption, const QString &spreadCaption, QWidget *parent)
        : QWidget(parent)
        , m_levelCaption(levelCaption)
        , m_spreadCaption(spreadCaption)
    {
        setObjectName(QStringLiteral("picGraph"));
        // One pitch per pair after the left margin, with 10 pixels to spare; the height ends 20
        // pixels below the spread maximum line, at 365.
        setFixedSize(Left + Pairs * Pitch + 10, Lines.spreadMax + 20);
        reset();
    }

    void setItem(int index, const QString &date, qint16 level, qint16 spread)
    {
        // An index outside the pairs is ignored; a valid one replaces the date and bars and
        // schedules a repaint.
        if (index < 0 || index >= Pairs)
            return;
        m_dates[size_t(index)] = date;
        m_bars[size_t(index)] = graphBars(Lines, level, spread);
        update();
    }

    void reset()
    {
        // Each pair gets an empty date and zero values, which means zero-height bars and no tool
        // tip.
        for (int i = 0; i < Pairs; ++i)
            setItem(i, QString(), 0, 0);
    }

    QString dateToolTip(int index) const { return m_dates[size_t(index)]; }
    const GraphBars &bars(int index) const { return m_bars[size_t(index)]; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // The hit test covers a pair's whole pitch, not just its 8-pixel label: x = 70 gives
            // (70 - 34) / 12 = 3, the fourth pair.
            const int i = (help->pos().x() - Left) / Pitch;
            const bool onLabel = help->pos().x() >= Left && i < Pairs && help->pos().y() >= DateTop
                && help->pos().y() < DateTop + DateHeight;
            // Hides any tool tip off the labels or over a label without a date.
            if (onLabel && !m_dates[size_t(i)].trimmed().isEmpty())
                QToolTip::showText(help->globalPos(), m_dates[size_t(i)], this);
            else
                QToolTip::hideText();
            // Every tool tip event is consumed here, so the base class never shows one of its own.
            return true;
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        const int right = Left + Pairs * Pitch;
        p.setPen(Qt::gray);
        // The 99 lines are drawn grey and the 0 lines black; the vertical axes stand one pixel
        // left of the first pair.
        for (int y : {Lines.levelMax, Lines.spreadMax})
            p.drawLine(Left, y, right, y);
        p.setPen(Qt::black);
        for (int y : {Lines.levelMin, Lines.spreadMin})
            p.drawLine(Left, y, right, y);
        p.drawLine(Left - 1, Lines.levelMax, Left - 1, Lines.levelAxis);
        p.drawLine(Left - 1, Lines.spreadMin, Left - 1, Lines.spreadMax);
        const QFontMetrics fm = fontMetrics();
        auto mark = [&](int y, const QString &text) {
            p.drawText(QRect(0, y - fm.height() / 2, Left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter, text);
        };
        mark(Lines.levelMax, QStringLiteral("99"));
        mark(Lines.levelMin, QStringLiteral("0"));
        mark(Lines.spreadMin, QStringLiteral("0"));
        mark(Lines.spreadMax, QStringLiteral("99"));
        p.setPen(Qt::darkGray);
        p.drawText(QRect(Left + 4, 2, right - Left, Lines.levelMax - 2), Qt::AlignLeft | Qt::AlignVCenter, m_levelCaption);
        p.drawText(QRect(Left + 4, Lines.spreadMax, right - Left, height() - Lines.spreadMax),
                   Qt::AlignLeft | Qt::AlignVCenter, m_spreadCaption);
        for (int i = 0; i < Pairs; ++i) {
            const int x = Left + i * Pitch + (Pitch - BarWidth) / 2;
            const GraphBars &b = m_bars[size_t(i)];
            // The stored 0xRRGGBB colour gets a full alpha byte added.
            const QColor colour = QColor::fromRgb(QRgb(0xFF000000u | b.colour));
            // Zero heights are skipped, so a reading of 0 or below draws no bar.
            if (b.levelHeight > 0)
                p.fillRect(x, b.levelTop, BarWidth, b.levelHeight, colour);
            if (b.spreadHeight > 0)
                p.fillRect(x, b.spreadTop, BarWidth, b.spreadHeight, colour);
            // The date label is drawn for every pair, with or without a date.
            p.fillRect(x, DateTop, BarWidth, DateHeight, Qt::yellow);
        }
    }

private:
    QString m_levelCaption;
    QString m_spreadCaption;
    std::array<QString, Pairs> m_dates;
    std::array<GraphBars, Pairs> m_bars{};
};

RecordEditorWindow::RecordEditorWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_ctx(ctx)
    , m_logic(ctx)
    , m_serial(new QLineEdit(this))
    , m_gridRef(new QLineEdit(this))
    , m_comments1(new QLineEdit(this))
    , m_comments2(new QLineEdit(this))
    , m_comments2Label(new QLabel(this))
    , m_userComments(new QLineEdit(this))
    , m_history(new QTreeWidget(this))
    , m_errors(new QPlainTextEdit(this))
    , m_autoIncrement(new QCheckBox(ctx.langText(368), this))
    , m_graphButton(new QPushButton(ctx.langText(662), this))
    , m_graph(new HistoryGraph(ctx.langText(166), ctx.langText(167), this))
{
    setObjectName(QStringLiteral("frmDMAEdit"));
    // Hidden, it must not keep the program running once the main window has gone.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_serial->setObjectName(QStringLiteral("txtSerNum"));
    m_gridRef->setObjectName(QStringLiteral("txtGridRef"));
    m_comments1->setObjectName(QStringLiteral("txtComments1"));
    m_comments2->setObjectName(QStringLiteral("txtComments2"));
    m_comments2Label->setObjectName(QStringLiteral("lblComments2"));
    m_userComments->setObjectName(QStringLiteral("txtUserComments"));
    // Typing limits per box. The location box gets its entry from configureAddress2EditBox, and a
    // box without an entry falls back to 32767 in showWhole.
    m_typingLimit = {{m_serial, 8}, {m_gridRef, 8}, {m_comments1, 50}, {m_userComments, LoggerRecord::MaxUserComments}};
    for (QLineEdit *box : {m_serial, m_gridRef, m_comments1, m_userComments}) {
        // A text longer than the limit may be shortened, never lengthened, by typing.
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            // A stored 60-character comment with limit 50 allows 59 after one deletion, and then
            // less, down to 50.
            box->setMaxLength(std::max(m_typingLimit.value(box), int(box->text().size())));
        });
    }
    connect(m_comments2, &QLineEdit::textEdited, this, [this] {
        // The mask is wanted but the box still shows an unmasked text.
        if (locationMaskWanted() && m_comments2->inputMask().isEmpty()) {
            // Changed without a key (pasted from the menu): the mask takes what it can.
            const QString typed = m_comments2->text();
            m_comments2->setInputMask(qtInputMask(m_address2Mask));
            m_comments2->setText(typed);
        } else if (!locationMaskWanted()) {
            // Free text follows the same shrinking limit as the other boxes.
            m_comments2->setMaxLength(std::max(m_typingLimit.value(m_comments2), int(m_comments2->text().size())));
        }
    });
    // The serial and user comments boxes are watched for focus, and the location box for key
    // presses.
    for (QLineEdit *box : {m_serial, m_comments2, m_userComments})
        box->installEventFilter(this);

    m_history->setObjectName(QStringLiteral("ListViewEditBox"));
    m_history->setRootIsDecorated(false);
    m_history->setUniformRowHeights(true);
    m_history->setAllColumnsShowFocus(true);
    m_history->setHeaderLabels({ctx.langText(164), ctx.langText(165), ctx.langText(166), ctx.langText(167)});
    m_history->header()->setStretchLastSection(false);
    m_history->setMinimumHeight(200);
    // The viewport's resizes refit the history columns.
    m_history->viewport()->installEventFilter(this);
    connect(m_history, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Makes selectedRow 1-based, with 0 when no item is current.
        m_logic.selectedRow = item ? m_history->indexOfTopLevelItem(item) + 1 : 0;
    });
    connect(m_history, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        historyDoubleClicked(m_history->indexOfTopLevelItem(item) + 1);
    });

    m_errors->setObjectName(QStringLiteral("TxtErrors"));
    m_errors->setReadOnly(true);
    m_errors->setMaximumHeight(70);
    m_autoIncrement->setObjectName(QStringLiteral("CheckAutoIncrement"));

    auto button = [this](const QString &text, const char *name, void (RecordEditorWindow::*run)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Makes none of the buttons an auto-default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    QPushButton *update = button(ctx.langText(369), "cmdUpdate", &RecordEditorWindow::runUpdate);
    QPushButton *updateSerial = button(ctx.langText(510), "cmdUpdateSerial", &RecordEditorWindow::runUpdateSerial);
    QPushButton *close = button(ctx.langText(267), "cmdClose", &RecordEditorWindow::hideEditor);
    m_graphButton->setObjectName(QStringLiteral("cmdGraph"));
    m_graphButton->setAutoDefault(false);
    connect(m_graphButton, &QPushButton::clicked, this, &RecordEditorWindow::toggleGraph);
    auto *up = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this);
    up->setObjectName(QStringLiteral("Command_up"));
    auto *down = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    down->setObjectName(QStringLiteral("Command_Down"));
    // The arrows move the survey window's selection, not the editor's rows.
    connect(up, &QPushButton::clicked, this, [this] { m_logic.stepLogger(-1); });
    connect(down, &QPushButton::clicked, this, [this] { m_logic.stepLogger(+1); });

    auto label = [this](const QString &text, const char *name, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    auto *fields = new QFormLayout;
    fields->addRow(label(ctx.langText(374), "lblSerNum", m_serial), m_serial);
    fields->addRow(label(ctx.langText(373), "lblGridRef", m_gridRef), m_gridRef);
    fields->addRow(label(ctx.langText(160), "lblComments1", m_comments1), m_comments1);
    m_comments2Label->setBuddy(m_comments2);
    fields->addRow(m_comments2Label, m_comments2);
    fields->addRow(label(ctx.langText(500), "lblUserComments", m_userComments), m_userComments);

    auto *navigation = new QHBoxLayout;
    navigation->addWidget(up);
    navigation->addWidget(down);
    navigation->addStretch();
    navigation->addWidget(m_autoIncrement);

    auto *buttons = new QGridLayout;
    buttons->addWidget(update, 0, 0);
    buttons->addWidget(updateSerial, 0, 1);
    buttons->addWidget(m_graphButton, 1, 0);
    buttons->addWidget(close, 1, 1);

    auto *panel = new QVBoxLayout;
    panel->addLayout(fields);
    panel->addWidget(m_history, 1);
    panel->addWidget(label(ctx.langText(371), "lblErrors", m_errors));
    panel->addWidget(m_errors);
    panel->addLayout(navigation);
    panel->addLayout(buttons);
    auto *panelWidget = new QWidget(this);
    panelWidget->setLayout(panel);
    panelWidget->setFixedWidth(380);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(panelWidget);
    layout->addWidget(m_graph, 0, Qt::AlignTop);
    // The window is as wide as what it shows: narrow without the graph, wide with it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The graph stays hidden until the graph button is pressed.
    m_graph->hide();

    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    f12->setContext(Qt::WindowShortcut);
    // F12 runs Update, but only while there is a current survey.
    connect(f12, &QShortcut::activated, this, [this] {
        if (m_ctx.currentSurvey)
            runUpdate();
    });

    // The location box is configured before the first writeBoxes, so the empty record is shown
    // with the right mask and m_shown starts with the shown texts.
    configureAddress2EditBox();
    m_logic.clearRecord();
    writeBoxes();
}

RecordEditorWindow::~RecordEditorWindow() = default;

bool RecordEditorWindow::graphShown() const
{
    return !m_graph->isHidden();
}

void RecordEditorWindow::setLevelAndSpreadGraphItem(int index, const QString &dateToolTip, qint16 level,
                                                    qint16 spread)
{
    // An index outside the graph's pairs is ignored by HistoryGraph::setItem.
    m_graph->setItem(index, dateToolTip, level, spread);
}

// ---- Boxes ----------------------------------------------------------------------------

void RecordEditorWindow::readBoxes()
{
    // Only a box the user changed gives its text: an untouched one leaves the editor's text
    // as the record held it, whatever the box's mask or length would make of it.
    const auto take = [this](const QLineEdit *box, QString &held) {
        if (box->text() != m_shown.value(box))
            held = box->text();
    };
    EditorBoxes &b = m_logic.boxes;
    take(m_serial, b.serial);
    take(m_gridRef, b.gridRef);
    take(m_comments1, b.comment1);
    take(m_comments2, b.comment2);
    take(m_userComments, b.userComments);
    // The Auto Increment tick is always taken from its check box.
    b.autoIncrement = m_autoIncrement->isChecked();
}

void RecordEditorWindow::showWhole(QLineEdit *box, const QString &text)
{
    // The limit is for typing: a longer text from a file is shown whole.
    box->setMaxLength(std::max(m_typingLimit.value(box, 32767), int(text.size())));
    box->setText(text);
    // Stores what the box actually shows, which is what readBoxes compares against.
    m_shown[box] = box->text();
}

bool RecordEditorWindow::locationMaskWanted() const
{
    return !m_address2Mask.isEmpty();
}

void RecordEditorWindow::showLocation(const QString &text)
{
    if (locationMaskWanted()) {
        m_comments2->setInputMask(qtInputMask(m_address2Mask));
        m_comments2->setText(text);
        // The mask kept the text unchanged, so the text is shown masked.
        if (m_comments2->text() == text) {
            m_shown[m_comments2] = text;
            return;
        }
    }
    // Without a mask, or with one that would change the text (a location of another
    // system, free text, none at all): the text is shown as it is, and a mask waits for
    // the user to type.
    if (!m_comments2->inputMask().isEmpty())
        m_comments2->setInputMask(QString());
    showWhole(m_comments2, text);
}

void RecordEditorWindow::applyLocationMask()
{
    // What the user types now is a new location in the mask's shape; the shown text could
    // not be edited in it.
    m_comments2->setInputMask(qtInputMask(m_address2Mask));
    // Clears the box and moves the cursor to its start.
    m_comments2->clear();
    m_comments2->setCursorPosition(0);
}

void RecordEditorWindow::writeBoxes()
{
    const EditorBoxes &b = m_logic.boxes;
    showWhole(m_serial, b.serial);
    showWhole(m_gridRef, b.gridRef);
    showWhole(m_comments1, b.comment1);
    showLocation(b.comment2);
    showWhole(m_userComments, b.userComments);
    // The cursor at the start shows the beginning of a long comment.
    m_userComments->setCursorPosition(0);
    m_autoIncrement->setChecked(b.autoIncrement);
    m_errors->setPlainText(b.errors);
    writeHistory();
}

void RecordEditorWindow::writeHistory()
{
    const EditorBoxes &b = m_logic.boxes;
    // Rows are refilled in place, so the selected row stays where it is.
    const int rows = int(b.rows.size());
    // Extra rows are removed from the end, and any missing ones are created below.
    while (m_history->topLevelItemCount() > rows)
        delete m_history->takeTopLevelItem(m_history->topLevelItemCount() - 1);
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem *item = m_history->topLevelItem(r);
        if (!item)
            item = new QTreeWidgetItem(m_history);
        const ReadingTexts &row = b.rows[size_t(r)];
        item->setText(0, row.date);
        item->setText(1, row.status);
        item->setText(2, row.level);
        item->setText(3, row.spread);
    }
}

// ---- Actions --------------------------------------------------------------------------

void RecordEditorWindow::runUpdate()
{
    readBoxes();
    const bool updated = m_logic.update();
    writeBoxes();
    // After a successful update, the focus returns to the serial box unless the map is open.
    if (updated && !m_logic.mapWindowOpen())
        m_serial->setFocus();
}

void RecordEditorWindow::runUpdateSerial()
{
    readBoxes();
    // Changing the window flags hides a shown widget, so the visibility is restored afterwards.
    // The stay-on-top flag is dropped before the question and message boxes that follow, and
    // showEditor sets it again.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        setVisible(shown);
    }
    m_logic.updateSerialNumber();
    writeBoxes();
}

void RecordEditorWindow::historyDoubleClicked(int row)
{
    m_logic.selectedRow = row;
    // Only the row changes: what was typed into the boxes waits for Update.
    if (m_logic.editReading())
        writeHistory();
}

// ---- RecordEditor ---------------------------------------------------------------------

void RecordEditorWindow::setCaption(const QString &caption)
{
    m_logic.caption = caption;
    setWindowTitle(caption);
}

void RecordEditorWindow::setNumHistories(int count)
{
    // Read by validate, update and editedRecord; showRecord fills all rows regardless.
    m_logic.numHistories = count;
}

void RecordEditorWindow::showRecord(const LoggerRecord &record)
{
    // The other boxes are read too, but m_logic.showRecord overwrites them.
    readBoxes(); // keeps the Auto Increment tick
    m_logic.showRecord(record);
    writeBoxes();
    // The graph receives every reading of the record, not just numHistories of them.
    for (int i = 0; i < HistoryGraph::Pairs; ++i) {
        const Reading r = record.reading(i + 1);
        setLevelAndSpreadGraphItem(i, r.date, r.level, r.spread);
    }
}

void RecordEditorWindow::clearRecord()
{
    readBoxes();
    // Keeps the history rows shown as they were.
    m_logic.clearRecord();
    writeBoxes();
}

void RecordEditorWindow::resetGraph()
{
    m_graph->reset();
}

void RecordEditorWindow::showEditor()
{
    // Restores the stay-on-top flag that runUpdateSerial removes.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The window is placed only on its first showing; later showings keep the position it had.
    if (!m_placed)
        placeFirstTime();
    show();
    raise();
    activateWindow();
}

void RecordEditorWindow::hideEditor()
{
    hide();
}

bool RecordEditorWindow::isEditorVisible() const
{
    return isVisible();
}

void RecordEditorWindow::setEditorEnabled(bool enabled)
{
    // A disabled window takes no key presses, so nothing can be typed into its boxes.
    setEnabled(enabled);
}

void RecordEditorWindow::setMinimised(bool minimised)
{
    // Ignored while the editor is hidden, so a hidden editor is never shown by this call.
    if (!isVisible())
        return;
    if (minimised)
        showMinimized();
    else
        showNormal();
}

void RecordEditorWindow::toggleGraph()
{
    // The fixed-size layout widens or narrows the window as the graph is shown or hidden.
    const bool show = m_graph->isHidden();
    m_graph->setVisible(show);
    m_graphButton->setText(m_ctx.langText(show ? 663 : 662));
}

void RecordEditorWindow::configureAddress2EditBox()
{
    const Address2BoxSetup setup = address2BoxSetup(m_ctx, m_ctx.settings.address2);
    const QString typed = m_comments2->text();
    // Decided before anything changes, by comparing the box with what was last shown.
    const bool untouched = typed == m_shown.value(m_comments2);
    // A setup without a mask or a label leaves the previous one in place.
    if (setup.mask)
        m_address2Mask = *setup.mask;
    if (setup.label)
        m_comments2Label->setText(*setup.label);
    if (locationMaskWanted())
        m_typingLimit.remove(m_comments2);
    else
        m_typingLimit[m_comments2] = setup.maxLength >= 0 ? setup.maxLength : FreeTextAddress2MaxLength;

    // The held location is shown afresh for the new system; a typed one stays typed.
    if (untouched) {
        showLocation(m_logic.boxes.comment2);
        return;
    }
    // A typed text is set again under the new mask or limit, and a mask may drop characters it
    // cannot take.
    m_comments2->setInputMask(locationMaskWanted() ? qtInputMask(m_address2Mask) : QString());
    if (!locationMaskWanted())
        m_comments2->setMaxLength(std::max(m_typingLimit.value(m_comments2), int(typed.size())));
    m_comments2->setText(typed);
}

// ---- Placement -------------------------------------------------------------------------

void RecordEditorWindow::placeFirstTime()
{
    // Set first, so that storePlacement records the moves from now on.
    m_placed = true;
    layout()->activate(); // the fixed size the window will show at
    const QString section = QLatin1String(SettingsStore::settingsSection);
    if (m_ctx.store.contains(section, QStringLiteral("EditorLeft"))
        && m_ctx.store.contains(section, QStringLiteral("EditorTop"))) {
        // Stored twips become pixels, and are used only if both keys are present.
        const QPoint stored(m_ctx.store.readInt(QStringLiteral("EditorLeft"), 0) / twipsPerPixel,
                            m_ctx.store.readInt(QStringLiteral("EditorTop"), 0) / twipsPerPixel);
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        // The stored position is used only when the window would be reachable on one of the
        // current screens.
        if (placementReachable(QRect(stored, size()), screens)) {
            move(stored);
            return;
        }
    }
    // Never over the menus and the toolbar the user reaches for while editing.
    if (!m_main || !m_main->isVisible() || !m_main->centralWidget())
        return;
    const QWidget *work = m_main->centralWidget();
    const QRect workArea(work->mapToGlobal(QPoint(0, 0)), work->size());
    // Not shown yet, the editor has no frame: take the main window's as its measure.
    const QSize frame = m_main->frameGeometry().size() - m_main->geometry().size();
    move(editorPosition(m_main->frameGeometry(), workArea, size() + frame, m_main->screen()->availableGeometry()));
}

void RecordEditorWindow::storePlacement()
{
    // Before the first placement, the position is not stored.
    if (!m_placed)
        return;
    // Widened to 64 bits before the multiplication by 15.
    m_ctx.store.writeInt(QStringLiteral("EditorLeft"), qint64(pos().x()) * twipsPerPixel);
    m_ctx.store.writeInt(QStringLiteral("EditorTop"), qint64(pos().y()) * twipsPerPixel);
}

void RecordEditorWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moves made while the window is hidden are not stored.
    if (isVisible())
        storePlacement();
}

void RecordEditorWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The position is stored again on every hide, including when the window is closed.
    storePlacement();
}

void RecordEditorWindow::fitHistoryColumns()
{
    // Each column as wide as its title and any value it can hold; what the list has over is
    // shared out, so the four stay in sight together.
    const QFontMetrics fm = m_history->fontMetrics();
    int status = 0;
    // The status column must fit the widest of the three status texts.
    for (int text : {184, 185, 186})
        status = std::max(status, fm.horizontalAdvance(m_ctx.langText(text)));
    // Content widths in column order: the date, the status and two three-digit numbers.
    const int content[] = {patternWidth(fm, QStringLiteral("0000/00/00")), status,
                           patternWidth(fm, QStringLiteral("000")), patternWidth(fm, QStringLiteral("000"))};
    const int margin = m_history->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_history) + 1;
    std::vector<ColumnSpace> spaces;
    for (int c = 0; c < m_history->columnCount(); ++c) {
        // Each column needs its content plus the focus margins and one pixel, and at least its
        // header's size hint.
        const int needed = std::max(content[c] + 2 * margin + 1, m_history->header()->sectionSizeHint(c));
        spaces.push_back({ColumnSpace::Shared, needed});
    }
    const std::vector<int> widths = fitColumnWidths(spaces, m_history->viewport()->width());
    for (int c = 0; c < m_history->columnCount(); ++c)
        m_history->header()->resizeSection(c, widths[size_t(c)]);
}

// ---- Events ---------------------------------------------------------------------------

bool RecordEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_history->viewport()) {
        fitHistoryColumns();
    } else if (event->type() == QEvent::KeyPress && watched == m_comments2) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // A printable character that the address-2 check refuses is swallowed and never reaches
        // the box.
        if (!text.isEmpty() && text[0].isPrint() && !address2KeyAccepted(text[0]))
            return true;
        // The first editing key in an unmasked box that wants a mask clears the box and applies
        // the mask.
        if (locationMaskWanted() && m_comments2->inputMask().isEmpty() && editsText(key))
            applyLocationMask();
    } else if (event->type() == QEvent::FocusIn && watched == m_serial) {
        // Remembers the serial being left, which runUpdateSerial's rename starts from.
        m_logic.rememberedSerial = m_serial->text();
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, m_serial, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusIn && watched == m_userComments) {
        QTimer::singleShot(0, m_userComments, [box = m_userComments] {
            // Selects up to 30 leading characters: a 12-character text selects all 12.
            box->setSelection(0, std::min(userCommentsSelection, int(box->text().size())));
        });
    }
    // Apart from a refused key, every event goes on to the box.
    return QWidget::eventFilter(watched, event);
}

void RecordEditorWindow::changeEvent(QEvent *event)
{
    // Re-evaluated on each activation, because the map may have opened or closed in the meantime.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // While the map is open, serial and location are changed on the map.
        const bool own = !m_logic.mapWindowOpen();
        m_serial->setEnabled(own);
        m_comments2->setEnabled(own);
    }
    QWidget::changeEvent(event);
}

void RecordEditorWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window, so the editor and its box texts remain for the next showing.
    event->ignore();
    hide();
}
