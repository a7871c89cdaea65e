// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/helpfinder.h"

#include "commands/helpbook.h"
#include "commands/helpbrowser.h"
#include "commands/helpindexentries.h"
#include "commands/helpsplitter.h"
#include "commands/helpwords.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

// A search result or a topic to choose carries the page it leads to.
constexpr int PageRole = Qt::UserRole;

// The book's first page, from its namespace and its one virtual folder.
QUrl homePage(const QString &book)
{
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(QHelpEngineCore::namespaceName(book));
    url.setPath(QStringLiteral("/velmora/index.html"));
    return url;
}

QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// The pages of the contents, from the top down.
void collectPages(const QHelpContentModel *contents, const QModelIndex &parent, QList<QUrl> &pages)
{
    for (int row = 0; row < contents->rowCount(parent); ++row) {
        const QModelIndex index = contents->index(row, 0, parent);
        if (const QHelpContentItem *item = contents->contentItemAt(index))
            pages << withoutFragment(item->url());
        collectPages(contents, index, pages);
    }
}

QToolButton *historyButton(const char *name, const QString &text, QStyle::StandardPixmap icon,
                           QKeySequence::StandardKey key, const QString &description, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setShortcut(key);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(text, button->shortcut().toString(QKeySequence::NativeText)));
    button->setAccessibleName(text);
    button->setAccessibleDescription(description);
    button->setEnabled(false);
    return button;
}

} // namespace

HelpFinderWindow *HelpFinderWindow::instance()
{
    // The finder is a window of the application's: its list of windows is
    // where it is found, so that nothing else holds it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *finder = qobject_cast<HelpFinderWindow *>(window))
            return finder;
    }
    return nullptr;
}

bool HelpFinderWindow::open(const QStringList &folders, QString *problem, QWidget *beside)
{
    HelpFinderWindow *finder = instance();
    if (!finder) {
        const QString book = HelpBook::locate(folders);
        if (book.isEmpty()) {
            QStringList shown;
            for (const QString &folder : folders)
                shown << QDir::toNativeSeparators(folder);
            *problem = QStringLiteral("Velmora's help cannot be shown: the help book %1 is not in %2.")
                           .arg(HelpBook::fileName(), shown.join(QStringLiteral(" or ")));
            return false;
        }
        finder = create(book, problem);
        if (!finder)
            return false;
    }
    if (!finder->isVisible())
        finder->placeBeside(beside);
    finder->showNormal();
    finder->raise();
    finder->activateWindow();
    return true;
}

HelpFinderWindow *HelpFinderWindow::create(const QString &book, QString *problem)
{
    const QString cannotOpen = QStringLiteral("Velmora's help cannot be shown: the help book %1 cannot be read (%2).");
    auto collectionDir = std::make_unique<QTemporaryDir>();
    if (!collectionDir->isValid()) {
        *problem = cannotOpen.arg(QDir::toNativeSeparators(book), collectionDir->errorString());
        return nullptr;
    }
    auto engine = std::make_unique<QHelpEngine>(collectionDir->filePath(QStringLiteral("velmora.qhc")));
    // The collection is the finder's own, made here: it is written to.
    engine->setReadOnly(false);
    engine->setUsesFilterEngine(true);
    if (!engine->setupData() || !engine->registerDocumentation(book)) {
        *problem = cannotOpen.arg(QDir::toNativeSeparators(book), engine->error());
        return nullptr;
    }
    return new HelpFinderWindow(std::move(collectionDir), engine.release(), book);
}

HelpFinderWindow::HelpFinderWindow(std::unique_ptr<QTemporaryDir> collectionDir, QHelpEngine *engine,
                                   const QString &book)
    : QWidget(nullptr, Qt::Window),
      m_collectionDir(std::move(collectionDir)),
      m_engine(engine),
      m_home(homePage(book))
{
    setObjectName(QStringLiteral("helpFinder"));
    setWindowTitle(QStringLiteral("Help Topics: Velmora Help"));
    setAccessibleName(windowTitle());
    // A window beside the screens: it never decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_engine->setParent(this);
    m_browser = new HelpBrowser(m_engine, this);
    m_browser->setObjectName(QStringLiteral("helpPage"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    // A line breaks between words only, a heading too: a word wider than
    // the page is scrolled to, never cut in two.
    m_browser->setWordWrapMode(QTextOption::WordWrap);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The finder fits the screen it opens on, however large the font: its
    // parts share what room there is instead of pushing it past the edge.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(createButtonBar());
    createTabs();
    setMinimumSize(LeastSize);
    resize(WantedSize);

    // The finder goes when the program ends, and any search with it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &HelpFinderWindow::endWithProgram);

    // The search engine indexes the book in the background by itself.
    showPage(m_home);
}

void HelpFinderWindow::endWithProgram()
{
    // Qt Help's search thread, deleted before it has begun to run, runs
    // half deleted: a search under way is let end before the finder goes
    // (a search is bounded, so this is short; one told to stop says
    // nothing when it has). The program's own loop has ended by now, so
    // the wait has one of its own.
    if (m_searchUnderWay) {
        QEventLoop loop;
        connect(m_engine->searchEngine(), &QHelpSearchEngine::searchingFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    delete this;
}

HelpFinderWindow::~HelpFinderWindow()
{
    // A search or an indexing still under way is told to stop.
    QHelpSearchEngine *search = m_engine->searchEngine();
    search->cancelSearching();
    search->cancelIndexing();
    // The views go before the engine they show, the engine before its folder.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    if (!m_searchUnderWay) {
        delete m_engine;
        return;
    }
    // Deleted while a search runs: the engine and its folder are left to
    // go once that search has ended, rather than waited for here.
    m_engine->setParent(nullptr);
    QTemporaryDir *folder = m_collectionDir.release();
    QHelpEngine *engine = m_engine;
    connect(search, &QHelpSearchEngine::searchingFinished, engine, [engine, folder] {
        engine->deleteLater();
        delete folder;
    });
}

QWidget *HelpFinderWindow::createButtonBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("helpButtons"));
    bar->setAccessibleName(QStringLiteral("Pages seen"));
    m_back = historyButton("helpBack", QStringLiteral("Back"), QStyle::SP_ArrowBack, QKeySequence::Back,
                           QStringLiteral("Shows the page you saw before this one"), bar);
    m_forward = historyButton("helpForward", QStringLiteral("Forward"), QStyle::SP_ArrowForward,
                              QKeySequence::Forward, QStringLiteral("Shows the page you went back from"), bar);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_back);
    layout->addWidget(m_forward);
    layout->addStretch(1);
    return bar;
}

void HelpFinderWindow::createTabs()
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Ways to find a topic"));
    m_tabs->tabBar()->setAccessibleName(m_tabs->accessibleName());
    m_tabs->addTab(createContentsTab(), QStringLiteral("Contents"));
    m_tabs->addTab(createIndexTab(), QStringLiteral("Index"));
    m_tabs->addTab(createSearchTab(), QStringLiteral("Search"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &HelpFinderWindow::tabChosen);

    auto *splitter = new HelpSplitter;
    splitter->setObjectName(QStringLiteral("helpSplitter"));
    splitter->setAccessibleName(QStringLiteral("Topics and page"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    static_cast<QVBoxLayout *>(layout())->addWidget(splitter, 1);

    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpFinderWindow::markInContents);
}

QWidget *HelpFinderWindow::createContentsTab()
{
    m_contents = m_engine->contentWidget();
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setAccessibleName(QStringLiteral("Contents"));
    connect(m_contents, &QHelpContentWidget::linkActivated, this, &HelpFinderWindow::showPage);
    // One click on a topic shows it, as activating it does.
    connect(m_contents, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (const QHelpContentItem *item = m_engine->contentModel()->contentItemAt(index))
            showPage(item->url());
    });
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        m_contents->expandToDepth(0);
        markInContents(currentPage());
    });
    return m_contents;
}

QWidget *HelpFinderWindow::createIndexTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("helpIndexTab"));
    tab->setAccessibleName(QStringLiteral("Index"));
    m_indexFilter = new QLineEdit;
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    m_indexFilter->setAccessibleName(QStringLiteral("Word to look up"));
    m_indexFilter->installEventFilter(this);

    m_index = new QListView;
    // The list and its entries go before the engine's keywords they show.
    auto *entries = new HelpIndexEntries(m_index);
    entries->setSourceModel(m_engine->indexModel());
    entries->sort(0);
    m_indexEntries = entries;
    m_index->setObjectName(QStringLiteral("helpIndex"));
    m_index->setAccessibleName(QStringLiteral("Index"));
    m_index->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_index->setUniformItemSizes(true);
    m_index->setModel(m_indexEntries);

    connect(m_indexFilter, &QLineEdit::textChanged, this, &HelpFinderWindow::filterIndex);
    connect(m_indexFilter, &QLineEdit::returnPressed, this, [this] { showIndexEntry(m_index->currentIndex()); });
    connect(m_index, &QAbstractItemView::activated, this, &HelpFinderWindow::showIndexEntry);
    connect(m_index, &QAbstractItemView::clicked, this, &HelpFinderWindow::showIndexEntry);
    // The keywords arrive once the engine has read them.
    connect(m_indexEntries, &QAbstractItemModel::modelReset, this,
            [this] { filterIndex(m_indexFilter->text()); });

    auto *layout = new QVBoxLayout(tab);
    auto *prompt = new QLabel(QStringLiteral("&Type the first letters of the word you are looking for:"));
    prompt->setWordWrap(true);
    prompt->setBuddy(m_indexFilter);
    layout->addWidget(prompt);
    layout->addWidget(m_indexFilter);
    layout->addWidget(m_index);
    return tab;
}

QWidget *HelpFinderWindow::createSearchTab()
{
    QHelpSearchEngine *engine = m_engine->searchEngine();
    connect(engine, &QHelpSearchEngine::indexingStarted, this, [this] { m_searchReady = false; });
    connect(engine, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_searchReady = true;
        if (!m_pendingSearch.isEmpty())
            search();
    });
    connect(engine, &QHelpSearchEngine::searchingFinished, this, &HelpFinderWindow::showSearchResults);

    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("helpSearchTab"));
    tab->setAccessibleName(QStringLiteral("Search"));
    m_searchWords = new QLineEdit;
    m_searchWords->setObjectName(QStringLiteral("helpSearchWords"));
    m_searchWords->setAccessibleName(QStringLiteral("Words to search for"));
    // A paste is kept whole, never cut at the box's own limit: words past
    // the search's bound are refused with a word why, and stay to be edited.
    m_searchWords->setMaxLength(std::numeric_limits<int>::max());
    auto *prompt = new QLabel(QStringLiteral("Type the &words you are looking for:"));
    prompt->setWordWrap(true);
    prompt->setBuddy(m_searchWords);
    auto *start = new QPushButton(QStringLiteral("&Search"));
    start->setObjectName(QStringLiteral("helpSearchButton"));
    start->setAccessibleName(QStringLiteral("Search"));

    m_searchResults = new QListWidget;
    m_searchResults->setObjectName(QStringLiteral("helpSearchResults"));
    m_searchResults->setAccessibleName(QStringLiteral("Topics found"));
    m_searchResults->setWordWrap(true);
    m_searchResults->setTextElideMode(Qt::ElideNone);
    m_searchResults->setSpacing(2);
    m_searchStatus = new QLabel;
    m_searchStatus->setObjectName(QStringLiteral("helpSearchStatus"));
    m_searchStatus->setTextFormat(Qt::PlainText);
    m_searchStatus->setWordWrap(true);

    connect(m_searchWords, &QLineEdit::returnPressed, this, [this] {
        m_pendingSearch = m_searchWords->text();
        search();
    });
    connect(start, &QPushButton::clicked, this, [this] {
        m_pendingSearch = m_searchWords->text();
        search();
    });
    const auto showResult = [this](QListWidgetItem *item) {
        if (item)
            showPage(item->data(PageRole).toUrl());
    };
    connect(m_searchResults, &QListWidget::itemActivated, this, showResult);
    connect(m_searchResults, &QListWidget::itemClicked, this, showResult);

    auto *row = new QHBoxLayout;
    row->addWidget(m_searchWords, 1);
    row->addWidget(start);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(m_searchStatus);
    layout->addWidget(m_searchResults, 1);
    return tab;
}

void HelpFinderWindow::placeBeside(const QWidget *window)
{
    const bool besideWindow = window && window->isVisible();
    const QScreen *screen = besideWindow ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The finder's own frame once it has been on view; before that, as wide
    // as the other window's. Worked out from sizes known now, so that the
    // place does not hang on when the window system first shows the finder.
    QSize frame;
    if (testAttribute(Qt::WA_WState_Created) && frameGeometry().size() != size())
        frame = frameGeometry().size() - size();
    else if (window)
        frame = window->frameGeometry().size() - window->size();
    const QSize wanted = WantedSize + frame;
    const QSize least = LeastSize + frame;
    QRect place;
    if (besideWindow) {
        place = HelpWords::placeBeside(window->frameGeometry(), wanted, least, available);
    } else {
        // Nothing to keep clear of: the middle of the display.
        place = QRect(QPoint(), wanted.boundedTo(available.size()));
        place.moveCenter(available.center());
    }
    const QSize inside = (place.size() - frame).expandedTo(QSize(1, 1));
    setMinimumSize(LeastSize.boundedTo(inside));
    resize(inside);
    move(place.topLeft());
}

void HelpFinderWindow::tabChosen(int index)
{
    // The cursor goes where the chosen tab is typed in or read.
    const QWidget *tab = m_tabs->widget(index);
    if (tab && tab->isAncestorOf(m_indexFilter)) {
        m_indexFilter->setFocus(Qt::TabFocusReason);
        m_indexFilter->selectAll();
    } else if (tab && tab->isAncestorOf(m_searchWords)) {
        m_searchWords->setFocus(Qt::TabFocusReason);
        m_searchWords->selectAll();
    } else if (tab == m_contents) {
        m_contents->setFocus(Qt::TabFocusReason);
    }
}

QUrl HelpFinderWindow::currentPage() const
{
    return m_browser->source();
}

void HelpFinderWindow::showPage(const QUrl &url)
{
    m_browser->setSource(url);
}

void HelpFinderWindow::markInContents(const QUrl &page)
{
    const QModelIndex topic = m_contents->indexOf(withoutFragment(page));
    if (!topic.isValid())
        return;
    m_contents->setCurrentIndex(topic);
    m_contents->scrollTo(topic);
}

void HelpFinderWindow::filterIndex(const QString &typed)
{
    static_cast<HelpIndexEntries *>(m_indexEntries)->setTyped(typed);
    // The first keyword that begins with the letters, else the first listed.
    const QString start = HelpWords::indexForm(typed);
    QModelIndex current = m_indexEntries->index(0, 0);
    for (int row = 0; row < m_indexEntries->rowCount(); ++row) {
        const QModelIndex entry = m_indexEntries->index(row, 0);
        if (HelpWords::indexForm(entry.data().toString()).startsWith(start)) {
            current = entry;
            break;
        }
    }
    m_index->setCurrentIndex(current);
    if (current.isValid())
        m_index->scrollTo(current, QAbstractItemView::PositionAtTop);
}

QList<QHelpLink> HelpFinderWindow::topicsOf(const QString &keyword) const
{
    QList<QUrl> order;
    collectPages(m_engine->contentModel(), QModelIndex(), order);
    QList<QHelpLink> topics = m_engine->documentsForKeyword(keyword);
    const auto place = [&order](const QHelpLink &topic) {
        const qsizetype at = order.indexOf(withoutFragment(topic.url));
        return at < 0 ? order.size() : at;
    };
    std::stable_sort(topics.begin(), topics.end(),
                     [&place](const QHelpLink &a, const QHelpLink &b) { return place(a) < place(b); });
    return topics;
}

void HelpFinderWindow::showIndexEntry(const QModelIndex &entry)
{
    if (!entry.isValid())
        return;
    const QString keyword = entry.data().toString();
    const QList<QHelpLink> topics = topicsOf(keyword);
    if (topics.size() == 1)
        showPage(topics.first().url);
    else if (topics.size() > 1)
        chooseTopic(keyword, topics);
}

void HelpFinderWindow::chooseTopic(const QString &keyword, const QList<QHelpLink> &topics)
{
    auto *chooser = new QDialog(this);
    chooser->setObjectName(QStringLiteral("helpTopicChooser"));
    chooser->setWindowTitle(QStringLiteral("Topics Found: %1").arg(keyword));
    chooser->setAttribute(Qt::WA_DeleteOnClose);

    auto *list = new QListWidget(chooser);
    list->setObjectName(QStringLiteral("helpTopicList"));
    list->setAccessibleName(QStringLiteral("Topics"));
    for (const QHelpLink &topic : topics) {
        auto *item = new QListWidgetItem(topic.title, list);
        item->setData(PageRole, topic.url);
    }
    list->setCurrentRow(0);
    auto *prompt = new QLabel(QStringLiteral("&Choose the topic to display:"), chooser);
    prompt->setBuddy(list);
    auto *buttons = new QDialogButtonBox(chooser);
    buttons->addButton(QStringLiteral("&Display"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);

    connect(buttons, &QDialogButtonBox::accepted, chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, chooser, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, chooser, &QDialog::accept);
    connect(chooser, &QDialog::accepted, this, [this, list] {
        if (const QListWidgetItem *item = list->currentItem())
            showPage(item->data(PageRole).toUrl());
    });

    auto *layout = new QVBoxLayout(chooser);
    layout->addWidget(prompt);
    layout->addWidget(list);
    layout->addWidget(buttons);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->open();
}

void HelpFinderWindow::search()
{
    const QString words = HelpWords::searchWords(m_pendingSearch);
    m_searchResults->clear();
    if (words.size() > HelpWords::MaxSearchLength) {
        // The words stay in their box, to be made shorter there.
        m_pendingSearch.clear();
        m_searchStatus->setText(QStringLiteral("Search looks for at most %1 characters of words; these are %2. "
                                               "Type fewer words and search again.")
                                    .arg(HelpWords::MaxSearchLength)
                                    .arg(words.size()));
        return;
    }
    if (words.isEmpty()) {
        m_pendingSearch.clear();
        m_searchStatus->setText(QStringLiteral("Type the words you are looking for."));
        return;
    }
    if (!m_searchReady) {
        m_searchStatus->setText(QStringLiteral("Getting the search ready..."));
        return;
    }
    m_pendingSearch.clear();
    m_searchStatus->setText(QStringLiteral("Searching..."));
    m_searchUnderWay = true;
    m_engine->searchEngine()->search(words);
}

void HelpFinderWindow::showSearchResults()
{
    m_searchUnderWay = false;
    QHelpSearchEngine *engine = m_engine->searchEngine();
    const QList<QHelpSearchResult> results = engine->searchResults(0, engine->searchResultCount());
    m_searchResults->clear();
    for (const QHelpSearchResult &result : results) {
        const QString snippet = HelpWords::plainSnippet(result.snippet(), result.title());
        auto *item = new QListWidgetItem(snippet.isEmpty() ? result.title() : result.title() + u'\n' + snippet,
                                         m_searchResults);
        item->setData(PageRole, result.url());
        item->setToolTip(snippet);
    }
    if (results.isEmpty()) {
        m_searchStatus->setText(QStringLiteral("No topic holds all of these words."));
    } else {
        m_searchStatus->setText(results.size() == 1 ? QStringLiteral("1 topic found:")
                                                    : QStringLiteral("%1 topics found:").arg(results.size()));
        m_searchResults->setCurrentRow(0);
    }
}

bool HelpFinderWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Up and down in the Index's type-in box move through the list below it.
    if (watched == m_indexFilter && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(m_index, event);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
