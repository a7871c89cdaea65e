#include "helpfinder.h"

#include "helpbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velmora {

// The page on view: reads the book's pages and style sheet from the engine.
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        // Links within a page (its style sheet) are relative to the page.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(url);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine *m_engine;
};

namespace {

QPointer<HelpFinderWindow> theFinder;

// The book's first page, from its namespace and its one virtual folder.
QUrl homePage(const QString &book)
{
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(QHelpEngineCore::namespaceName(book));
    url.setPath(QStringLiteral("/velmora/index.html"));
    return url;
}

} // namespace

HelpFinderWindow *HelpFinderWindow::instance()
{
    return theFinder.data();
}

bool HelpFinderWindow::open(const QStringList &folders, QString *problem)
{
    if (!theFinder) {
        const QString book = HelpBook::locate(folders);
        if (book.isEmpty()) {
            QStringList shown;
            for (const QString &folder : folders)
                shown << QDir::toNativeSeparators(folder);
            *problem = QStringLiteral("Velmora's help cannot be shown: the help book %1 is not in %2.")
                           .arg(HelpBook::fileName(), shown.join(QStringLiteral(" or ")));
            return false;
        }
        theFinder = create(book, problem);
        if (!theFinder)
            return false;
    }
    theFinder->showNormal();
    theFinder->raise();
    theFinder->activateWindow();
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
    // A window beside the screens: it never decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_engine->setParent(this);
    createTabs();
    resize(780, 520);
    // Where no window manager places it, the finder opens in the middle of
    // the screen rather than over the main screen's menu bar.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // The finder goes when the program ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });

    // The search engine indexes the book in the background by itself.
    showPage(m_home);
}

HelpFinderWindow::~HelpFinderWindow()
{
    // The views go before the engine they show, the engine before its folder.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete m_engine;
}

void HelpFinderWindow::createTabs()
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->addTab(createContentsTab(), QStringLiteral("Contents"));
    m_tabs->addTab(createIndexTab(), QStringLiteral("Index"));
    m_tabs->addTab(createSearchTab(), QStringLiteral("Search"));

    m_browser = new HelpBrowser(m_engine, this);
    m_browser->setObjectName(QStringLiteral("helpPage"));

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 520});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
}

QWidget *HelpFinderWindow::createContentsTab()
{
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpFinderWindow::showPage);
    // One click on a topic shows it, as activating it does.
    connect(contents, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (const QHelpContentItem *item = m_engine->contentModel()->contentItemAt(index))
            showPage(item->url());
    });
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(0); });
    return contents;
}

QWidget *HelpFinderWindow::createIndexTab()
{
    auto *tab = new QWidget;
    m_indexFilter = new QLineEdit;
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));

    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString &text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QAbstractItemView::clicked, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document) { showPage(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink> &documents) {
        if (!documents.isEmpty())
            showPage(documents.first().url);
    });

    auto *layout = new QVBoxLayout(tab);
    auto *prompt = new QLabel(QStringLiteral("&Type the first letters of the word you are looking for:"));
    prompt->setWordWrap(true);
    prompt->setBuddy(m_indexFilter);
    layout->addWidget(prompt);
    layout->addWidget(m_indexFilter);
    layout->addWidget(index);
    return tab;
}

QWidget *HelpFinderWindow::createSearchTab()
{
    QHelpSearchEngine *search = m_engine->searchEngine();
    auto *tab = new QWidget;
    QHelpSearchQueryWidget *query = search->queryWidget();
    query->setObjectName(QStringLiteral("helpSearchQuery"));
    QHelpSearchResultWidget *results = search->resultWidget();
    results->setObjectName(QStringLiteral("helpSearchResults"));

    connect(query, &QHelpSearchQueryWidget::search, search,
            [search, query] { search->search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpFinderWindow::showPage);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(query);
    layout->addWidget(results, 1);
    return tab;
}

QUrl HelpFinderWindow::currentPage() const
{
    return m_browser->source();
}

void HelpFinderWindow::showPage(const QUrl &url)
{
    m_browser->setSource(url);
}

} // namespace velmora
