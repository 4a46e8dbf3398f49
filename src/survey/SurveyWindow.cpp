#include "survey/SurveyWindow.h"

#include "core/AppContext.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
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

    // Stored size and columns of the last current survey.
    const SurveyLayout stored = loadSurveyLayout(ctx);
    m_storedSize = QSize(stored.widthTwips / TwipsPerPixel, stored.heightTwips / TwipsPerPixel);
    resize(m_storedSize);
    QHeaderView *header = m_list->horizontalHeader();
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c)
        header->resizeSection(c, std::max(0, stored.columnWidths[size_t(c)] / TwipsPerPixel));
    // Place by place from the left: a move to a place only shifts the places after it, so
    // the columns already placed stay where they are.
    const std::vector<int> byPlace = columnsByPlace(stored.columnPositions);
    for (int place = 0; place < SurveyDocument::ColumnCount; ++place)
        header->moveSection(header->visualIndex(byPlace[size_t(place)]), place);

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

    sizeColumns(0, true);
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

int SurveyWindow::listWidthTwips() const
{
    // Before the window is first shown its list has no size yet: it will fill the window.
    const int pixels = m_list->isVisible() ? m_list->viewport()->width() : width() - 2;
    return pixels * TwipsPerPixel;
}

QSize SurveyWindow::sizeHint() const
{
    return m_storedSize;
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
    const std::vector<int> widths = sizedColumnWidths(option, show, listWidthTwips(), columnWidthsTwips());
    QHeaderView *header = m_list->horizontalHeader();
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        const int w = widths[size_t(c)];
        if (w < 0)
            continue;
        header->setSectionHidden(c, w == 0);
        if (w <= 0)
            continue;
        int pixels = w / TwipsPerPixel;
        // The serial column always has room for its eight digits.
        if (c == 0)
            pixels = std::max(pixels, m_list->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
        header->resizeSection(c, pixels);
    }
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
    // The window's own size, as it is restored: the frame around it is the main window's.
    m_document->closing(width() * TwipsPerPixel, height() * TwipsPerPixel, columnWidthsTwips(), order);
}

bool SurveyWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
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
