#include "survey/SurveyWindow.h"

#include "core/AppContext.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLayout.h"
#include "widgets/TextWidths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

SurveyWindow::SurveyWindow(AppContext &ctx, std::function<void()> saveCommand, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_saveCommand(std::move(saveCommand))
    , m_document(new SurveyDocument(ctx, this))
    , m_list(new QTableView(this))
{
    setObjectName(QStringLiteral("frmDMA"));
    m_list->setObjectName(QStringLiteral("lstDMA"));
    m_list->setModel(m_document);
    m_list->setSelectionModel(m_document->selectionModel());
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setAlternatingRowColors(true);
    m_list->verticalHeader()->hide();
    // Every line has the same height: the view then never measures 7000 rows.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setSectionsMovable(true);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->horizontalHeader()->setMinimumSectionSize(0);
    m_list->setMouseTracking(true);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // The window's own margin counts as over the window too, for following the mouse.
    setMouseTracking(true);
    installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // 10 twips on every side
    layout->addWidget(m_list);

    // Stored size and columns of the last current survey. Without stored widths the columns
    // take the default layout, fitted to the list once it has its size.
    const SurveyLayout stored = loadSurveyLayout(ctx);
    if (stored.widthTwips > 0)
        m_storedSize = QSize(stored.widthTwips / TwipsPerPixel, stored.heightTwips / TwipsPerPixel);
    resize(m_storedSize.value_or(QSize(630, 415)));
    QHeaderView *header = m_list->horizontalHeader();
    m_followWidth = stored.columnWidths.empty();
    for (size_t c = 0; c < stored.columnWidths.size(); ++c) {
        const int pixels = stored.columnWidths[c] / TwipsPerPixel;
        header->setSectionHidden(int(c), pixels <= 0);
        if (pixels > 0)
            header->resizeSection(int(c), pixels);
    }
    // Place by place from the left: a move to a place only shifts the places after it, so
    // the columns already placed stay where they are.
    const std::vector<int> byPlace = columnsByPlace(stored.columnPositions);
    for (int place = 0; place < SurveyDocument::ColumnCount; ++place)
        header->moveSection(header->visualIndex(byPlace[size_t(place)]), place);

    connect(header, &QHeaderView::sectionResized, this, [this] {
        // A width the user sets is his layout from now on.
        if (!m_sizing)
            m_followWidth = false;
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        m_document->sortByColumn(column);
        m_list->horizontalHeader()->setSortIndicatorShown(true);
        m_list->horizontalHeader()->setSortIndicator(column, m_document->sortOrder());
    });
    connect(m_document->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Lines the user moves to; lines the survey selects itself set the line first.
                if (current.isValid() && current.row() + 1 != m_document->selLine())
                    m_document->lineClicked(current.row() + 1);
            });
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() + 1 == m_document->selLine())
            m_document->lineClicked(index.row() + 1);
    });
    connect(m_list, &QTableView::doubleClicked, this, [this] {
        m_document->showEditorRequested();
        if (m_ctx.settings.windowFollowMouse) {
            takeFocus();
            m_followFocus = true;
        }
    });
    connect(m_document, &SurveyDocument::lineMadeVisible, this, [this](int line) {
        m_list->scrollTo(m_document->index(line - 1, 0));
    });
    connect(m_document, &SurveyDocument::focusRequested, this, &SurveyWindow::takeFocus);
    connect(m_document, &SurveyDocument::pageRequested, this, [this](int direction) {
        QKeyEvent press(QEvent::KeyPress, direction < 0 ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(m_list, &press);
    });
    connect(m_document, &SurveyDocument::lineStepRequested, this, [this](int direction) {
        QKeyEvent press(QEvent::KeyPress, direction < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(m_list, &press);
    });
    connect(m_document, &SurveyDocument::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_document, &SurveyDocument::listHiddenChanged, m_list, &QWidget::setHidden);
}

SurveyWindow::~SurveyWindow()
{
    closing();
}

void SurveyWindow::takeFocus()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    m_list->setFocus();
}

int SurveyWindow::listWidth() const
{
    // Before the window is first shown its list has no size yet: it will fill the window,
    // less the window's margins and the list's frame.
    return m_list->isVisible() ? m_list->viewport()->width() : width() - 2 - 2 * m_list->frameWidth();
}

QSize SurveyWindow::sizeHint() const
{
    return m_storedSize.value_or(size());
}

int SurveyWindow::neededWidth(int column) const
{
    const QFontMetrics fm = m_list->fontMetrics();
    // Any value of the column's form fits, whichever digits it holds.
    auto patternWidth = [&fm](const QString &pattern) { return ::patternWidth(fm, pattern); };
    int content = 0;
    switch (column) {
    case SurveyDocument::SerialColumn:
    case SurveyDocument::GridRefColumn: content = patternWidth(QStringLiteral("00000000")); break;
    case SurveyDocument::DeployedColumn:
    case SurveyDocument::DateColumn: content = patternWidth(QStringLiteral("0000/00/00")); break;
    case SurveyDocument::ReceivedColumn: content = patternWidth(QStringLiteral("00:00:00")); break;
    case SurveyDocument::StatusColumn:
        for (int text : {184, 185, 186})
            content = std::max(content, fm.horizontalAdvance(m_ctx.langText(text)));
        break;
    case SurveyDocument::LevelColumn:
    case SurveyDocument::SpreadColumn: content = patternWidth(QStringLiteral("000")); break;
    default: break; // free text: its title is what it needs
    }
    if (content > 0) {
        // The margins the list draws a value between, and a pixel against rounding.
        const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
        content += 2 * margin + 1;
    }
    const QHeaderView *header = m_list->horizontalHeader();
    int title = header->sectionSizeHint(column);
    // Room for the sort arrow, so a title stays whole when its column is sorted.
    if (!header->isSortIndicatorShown())
        title += header->sizeHint().height() + header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return std::max(content, title);
}

std::vector<int> SurveyWindow::columnWidthsTwips() const
{
    std::vector<int> widths;
    const QHeaderView *header = m_list->horizontalHeader();
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c)
        widths.push_back(header->isSectionHidden(c) ? 0 : header->sectionSize(c) * TwipsPerPixel);
    return widths;
}

void SurveyWindow::sizeColumns(int option, bool show)
{
    sizeColumnsTo(option, show, listWidth());
}

void SurveyWindow::sizeColumnsTo(int option, bool show, int listWidth)
{
    const bool wasSizing = m_sizing;
    m_sizing = true;
    QHeaderView *header = m_list->horizontalHeader();
    std::vector<bool> shown;
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c)
        shown.push_back(!header->isSectionHidden(c));
    const std::vector<ColumnChange> changes = columnChanges(option, show, shown);
    std::vector<ColumnSpace> spaces;
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        const ColumnChange change = changes[size_t(c)];
        if (change != ColumnChange::Keep)
            header->setSectionHidden(c, change == ColumnChange::Hide);
        if (header->isSectionHidden(c))
            spaces.push_back({ColumnSpace::Hidden, 0});
        else if (change == ColumnChange::Fit)
            spaces.push_back({isSharedColumn(c) ? ColumnSpace::Shared : ColumnSpace::Content, neededWidth(c)});
        else
            spaces.push_back({ColumnSpace::Kept, header->sectionSize(c)});
    }
    const std::vector<int> widths = fitColumnWidths(spaces, listWidth);
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        if (widths[size_t(c)] >= 0)
            header->resizeSection(c, widths[size_t(c)]);
    }
    m_sizing = wasSizing;
}

bool SurveyWindow::mayClose()
{
    return m_document->queryClose(m_saveCommand);
}

void SurveyWindow::closing()
{
    if (m_closed)
        return;
    m_closed = true;
    std::vector<int> order;
    const QHeaderView *header = m_list->horizontalHeader();
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c)
        order.push_back(header->visualIndex(c) + 1);
    // The window's own size, as it is restored: the frame around it is the main window's. A
    // maximised window has no size of its own, and the default layout no widths to keep.
    const bool maximised = parentWidget() && parentWidget()->isMaximized();
    const QSize size = maximised ? QSize() : this->size();
    m_document->closing(size.width() * TwipsPerPixel, size.height() * TwipsPerPixel,
                        m_followWidth ? std::vector<int>() : columnWidthsTwips(), order);
}

bool SurveyWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The default layout fits the list whatever its width, scroll bar or not. The width
        // is the event's: a list on its way to the screen is not visible yet.
        if (watched == m_list->viewport() && m_followWidth && !m_sizing)
            sizeColumnsTo(-1, true, static_cast<QResizeEvent *>(event)->size().width());
        break;
    case QEvent::FocusIn:
        if (watched == m_list)
            m_document->listFocused();
        break;
    case QEvent::FocusOut:
        if (watched == m_list)
            m_followFocus = false;
        break;
    case QEvent::MouseMove:
        if (m_ctx.settings.windowFollowMouse && !m_followFocus) {
            takeFocus();
            m_followFocus = true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_list && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            m_document->showEditorRequested();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SurveyWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closed && !mayClose()) {
        event->ignore();
        return;
    }
    closing();
    event->accept();
}

void SurveyWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_document->autoSize)
        sizeColumns(-1, true);
}
