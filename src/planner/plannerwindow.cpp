// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/plannerwindow.h"

#include "planner/plannerdocument.h"
#include "planner/plannerwords.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUndoStack>

namespace velmora {

namespace {
// Keys of the layout kept between runs in the default QSettings; saveLayout writes all four and
// restoreLayout reads them back.
constexpr auto SettingsGeometry = "window/geometry";
constexpr auto SettingsState = "window/state";
constexpr auto SettingsPane = "window/pane";
constexpr auto SettingsSplitter = "window/splitter";
} // namespace

PlannerWindow::PlannerWindow(PlannerDocument *document, QWidget *parent)
    : QMainWindow(parent), m_document(document), m_list(new QListWidget), m_stack(new QStackedWidget)
{
    setWindowTitle(QStringLiteral("Velmora Planner"));
    setObjectName(QStringLiteral("plannerWindow"));

    m_list->setObjectName(QStringLiteral("paneList"));
    m_list->setAccessibleName(QStringLiteral("Panes"));
    m_list->setAccessibleDescription(QStringLiteral("Choose what the window shows"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_stack->setObjectName(QStringLiteral("paneStack"));

    auto *splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("paneSplitter"));
    // No side can be dragged shut, and only the pane side grows with the window.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_list);
    splitter->addWidget(m_stack);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        makePane(row);
        m_stack->setCurrentIndex(row);
    });
    // Each failed read or write the document reports is shown in a modal box.
    connect(m_document, &PlannerDocument::failed, this, &PlannerWindow::showFailure);

    // A text another program changed since the planner showed it is never
    // overwritten unasked.
    m_document->setAskClash([this](const QList<PlannerDocument::Clash> &clashes) { return askClash(clashes); });

    buildMenus();
    statusBar()->showMessage(QDir::toNativeSeparators(m_document->path()));
    resize(980, 640);
}

PlannerWindow::~PlannerWindow() = default;

void PlannerWindow::buildMenus()
{
    // Each command is kept by name in m_actions for action(), with object name name + "Action". An
    // empty key sequence, as for "about", sets no shortcut.
    const auto make = [this](const QString &name, const QString &text, const QKeySequence &keys) {
        auto *action = new QAction(text, this);
        action->setObjectName(name + QStringLiteral("Action"));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        m_actions.insert(name, action);
        return action;
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(make(QStringLiteral("transcript"), QStringLiteral("Save &Transcript (PDF)..."),
                         QKeySequence(Qt::CTRL | Qt::Key_S)));
    file->addAction(make(QStringLiteral("export"), QStringLiteral("&Export..."), QKeySequence(Qt::CTRL | Qt::Key_E)));
    file->addAction(make(QStringLiteral("import"), QStringLiteral("&Import..."), QKeySequence(Qt::CTRL | Qt::Key_I)));
    file->addSeparator();
    QAction *quit = make(QStringLiteral("quit"), QStringLiteral("&Quit"), QKeySequence::Quit);
    // Quit closes the window rather than the application, so closeEvent runs and the layout is
    // saved.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    file->addAction(quit);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The stack's own actions: their text names the next edit to undo or redo, and they are
    // disabled when there is none.
    QAction *undo = m_document->undoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcut(QKeySequence::Undo);
    m_actions.insert(QStringLiteral("undo"), undo);
    QAction *redo = m_document->undoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcut(QKeySequence::Redo);
    m_actions.insert(QStringLiteral("redo"), redo);
    edit->addAction(undo);
    edit->addAction(redo);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *book = make(QStringLiteral("help"), QStringLiteral("Velmora Planner &Help"), QKeySequence::HelpContents);
    // The window only emits the request; whatever is connected to helpRequested opens the page.
    connect(book, &QAction::triggered, this, &PlannerWindow::helpRequested);
    help->addAction(book);
    QAction *aboutAction = make(QStringLiteral("about"), QStringLiteral("&About Velmora Planner"), {});
    connect(aboutAction, &QAction::triggered, this, &PlannerWindow::about);
    help->addAction(aboutAction);
}

void PlannerWindow::addPane(const QString &id, const QString &title, QWidget *pane)
{
    addPane(id, title, [pane] { return pane; });
    makePane(int(m_ids.size() - 1));
}

void PlannerWindow::addPane(const QString &id, const QString &title, std::function<QWidget *()> make)
{
    QString plain = title;
    // The list shows the title without its mnemonic sign: "&Terms and classes" becomes "Terms and
    // classes".
    plain.remove(QLatin1Char('&'));
    auto *item = new QListWidgetItem(plain, m_list);
    item->setData(Qt::AccessibleTextRole, plain);
    // Stands in the pane's place until it is made.
    m_stack->addWidget(new QWidget);
    // m_ids, m_titles and m_makers grow in step with the list and the stack, so one index reaches
    // a pane's id, title, maker and page.
    m_ids.append(id);
    m_titles.append(plain);
    m_makers.append(std::move(make));
    // Alt and the pane's letter goes to it from anywhere in the window.
    const qsizetype amp = title.indexOf(QLatin1Char('&'));
    // A '&' at the very end gives no key. For "&Terms and classes" the next letter, upper-cased,
    // makes Alt+T. The action sits on the window, so it works wherever the focus is.
    if (amp >= 0 && amp + 1 < title.size()) {
        auto *go = new QAction(this);
        go->setShortcut(QKeySequence(Qt::ALT | QKeySequence(title.at(amp + 1).toUpper())[0].key()));
        connect(go, &QAction::triggered, this, [this, id] { showPane(id); });
        addAction(go);
        // The list shows no underlined letter: its tip tells the key.
        item->setToolTip(go->shortcut().toString(QKeySequence::NativeText));
    }
    // The first pane added becomes current, and currentRowChanged then makes and shows it.
    if (m_list->currentRow() < 0)
        m_list->setCurrentRow(0);
    // The side list as wide as its longest title, the pane the rest, until
    // the user moves the splitter.
    if (auto *splitter = qobject_cast<QSplitter *>(centralWidget()))
        splitter->setSizes({m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + 24, width()});
}

bool PlannerWindow::showPane(const QString &id)
{
    const qsizetype index = m_ids.indexOf(id);
    if (index < 0)
        return false;
    // The row change makes and shows the pane. Asking for the pane that is already current changes
    // nothing.
    m_list->setCurrentRow(int(index));
    return true;
}

QString PlannerWindow::currentPane() const
{
    // An empty stack's index is -1, which value() turns into an empty id.
    return m_ids.value(m_stack->currentIndex());
}

QWidget *PlannerWindow::pane(const QString &id)
{
    const qsizetype index = m_ids.indexOf(id);
    return index < 0 ? nullptr : makePane(int(index));
}

QWidget *PlannerWindow::makePane(int index)
{
    // A null maker means the pane was made already, so the page at this index is the pane itself.
    if (!m_makers.at(index))
        return m_stack->widget(index);
    // The maker is cleared before it runs, so each maker runs at most once.
    QWidget *pane = std::exchange(m_makers[index], nullptr)();
    pane->setObjectName(m_ids.at(index) + QStringLiteral("Pane"));
    if (pane->accessibleName().isEmpty())
        pane->setAccessibleName(m_titles.at(index));
    QWidget *standIn = m_stack->widget(index);
    const bool current = m_stack->currentIndex() == index;
    m_stack->insertWidget(index, pane);
    m_stack->removeWidget(standIn);
    delete standIn;
    if (current)
        m_stack->setCurrentIndex(index);
    return pane;
}

void PlannerWindow::restoreLayout()
{
    QSettings settings;
    restoreGeometry(settings.value(QLatin1String(SettingsGeometry)).toByteArray());
    restoreState(settings.value(QLatin1String(SettingsState)).toByteArray());
    if (auto *splitter = qobject_cast<QSplitter *>(centralWidget()))
        splitter->restoreState(settings.value(QLatin1String(SettingsSplitter)).toByteArray());
    // An unknown or empty id, as on a first run, leaves the current pane as it is.
    showPane(settings.value(QLatin1String(SettingsPane)).toString());
}

void PlannerWindow::saveLayout() const
{
    QSettings settings;
    settings.setValue(QLatin1String(SettingsGeometry), saveGeometry());
    settings.setValue(QLatin1String(SettingsState), saveState());
    if (auto *splitter = qobject_cast<QSplitter *>(centralWidget()))
        settings.setValue(QLatin1String(SettingsSplitter), splitter->saveState());
    settings.setValue(QLatin1String(SettingsPane), currentPane());
}

void PlannerWindow::closeEvent(QCloseEvent *event)
{
    saveLayout();
    event->accept();
}

void PlannerWindow::showFailure(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora Planner"), message, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool PlannerWindow::askClash(const QList<PlannerDocument::Clash> &clashes)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmora Planner"),
                    plannerWords::clashQuestion(clashes), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("clashQuestion"));
    box.setTextFormat(Qt::PlainText);
    QPushButton *mine = box.addButton(QStringLiteral("Keep &mine"), QMessageBox::AcceptRole);
    QPushButton *theirs = box.addButton(QStringLiteral("Keep the &file's"), QMessageBox::RejectRole);
    // "Keep the file's" is both the default and the escape button, so Enter, Escape or closing the
    // box keep the file's text. Only a click on "Keep mine" returns true.
    box.setDefaultButton(theirs);
    box.setEscapeButton(theirs);
    box.exec();
    return box.clickedButton() == mine;
}

void PlannerWindow::about()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("About Velmora Planner"),
                    QStringLiteral("Velmora Planner %1\n\nTerms, classes, names, what-if plans, the transcript and "
                                   "the snapshots of Velmora's figures, in one window.\n\n"
                                   "Free software under the GNU General Public License, version 3 or later.")
                        .arg(QApplication::applicationVersion()),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace velmora
