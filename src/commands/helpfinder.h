// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHelpLink>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

class QHelpContentWidget;
class QHelpEngine;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QSortFilterProxyModel;
class QTabWidget;
class QTemporaryDir;
class QToolButton;

namespace velmora {

class HelpBrowser;

// The help finder: Velmora's help book in a window with the tabs Contents,
// Index and Search beside the page on view, and Back and Forward above it.
//
// It is not one of the program's screens: it is a plain top-level window
// that the navigator knows nothing about, so opening it unloads no screen and
// closing it ends nothing. There is one finder at a time, found among the
// application's windows; opening it again brings the same window to the
// front. It is deleted when the program ends.
//
// It lives in the help module (libvelmora-help.so), which the program loads
// when "Search Help for..." is first chosen, so that Qt Help is mapped only
// then.
//
// It opens beside the window it is opened from, never over it where the
// display has room (see HelpWords::placeBeside).
//
// The book is read through a help collection made afresh in a temporary
// folder, where the search index is built too; the folder goes with the
// finder, so the finder leaves nothing behind.
class HelpFinderWindow : public QWidget
{
    Q_OBJECT
public:
    // The size the finder opens at where the display has room, and the
    // smallest it is made to fit beside another window.
    static constexpr QSize WantedSize{780, 520};
    static constexpr QSize LeastSize{400, 300};

    // Shows the finder, making it from the book in the first of `folders`
    // that holds one when there is none yet, and places it beside `beside`
    // when it was not on view. Returns false, with the reason in `problem`,
    // when the book cannot be found or read.
    static bool open(const QStringList &folders, QString *problem, QWidget *beside = nullptr);

    // The finder on view or hidden, among the application's windows, or none.
    static HelpFinderWindow *instance();

    ~HelpFinderWindow() override;

    QHelpEngine *helpEngine() const { return m_engine; }
    QTabWidget *tabs() const { return m_tabs; }
    QUrl currentPage() const;
    void showPage(const QUrl &url);

    // The topics a keyword of the index leads to, in the order of the
    // book's contents.
    QList<QHelpLink> topicsOf(const QString &keyword) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpFinderWindow(std::unique_ptr<QTemporaryDir> collectionDir, QHelpEngine *engine,
                     const QString &book);
    static HelpFinderWindow *create(const QString &book, QString *problem);
    // At the program's end: lets a search under way end, then deletes the finder.
    void endWithProgram();

    QWidget *createButtonBar();
    void createTabs();
    QWidget *createContentsTab();
    QWidget *createIndexTab();
    QWidget *createSearchTab();
    void placeBeside(const QWidget *window);

    void tabChosen(int index);
    void markInContents(const QUrl &page);
    void filterIndex(const QString &typed);
    void showIndexEntry(const QModelIndex &entry);
    void chooseTopic(const QString &keyword, const QList<QHelpLink> &topics);
    void search();
    void showSearchResults();

    std::unique_ptr<QTemporaryDir> m_collectionDir;
    QHelpEngine *m_engine;
    QUrl m_home;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QTabWidget *m_tabs = nullptr;
    QHelpContentWidget *m_contents = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QSortFilterProxyModel *m_indexEntries = nullptr;
    QListView *m_index = nullptr;
    QLineEdit *m_searchWords = nullptr;
    QListWidget *m_searchResults = nullptr;
    QLabel *m_searchStatus = nullptr;
    HelpBrowser *m_browser = nullptr;
    QString m_pendingSearch;     // words asked for while the index is built
    bool m_searchReady = false;  // the search index is built
    bool m_searchUnderWay = false;  // a search was started and has not finished
};

} // namespace velmora
