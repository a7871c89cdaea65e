#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTemporaryDir;

namespace velmora {

class HelpBrowser;

// The help finder: Velmora's help book in a window with the tabs Contents,
// Index and Search beside the page on view.
//
// It is not one of the program's screens: it is a plain top-level window
// that the navigator knows nothing about, so opening it unloads no screen and
// closing it ends nothing. There is one finder at a time; opening it again
// brings the same window to the front. It is deleted when the program ends.
//
// The book is read through a help collection made afresh in a temporary
// folder, where the search index is built too; the folder goes with the
// finder, so the finder leaves nothing behind.
class HelpFinderWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows the finder, making it from the book in the first of `folders`
    // that holds one when there is none yet. Returns false, with the reason
    // in `problem`, when the book cannot be found or read.
    static bool open(const QStringList &folders, QString *problem);

    // The finder on view or hidden, or none.
    static HelpFinderWindow *instance();

    ~HelpFinderWindow() override;

    QHelpEngine *helpEngine() const { return m_engine; }
    QTabWidget *tabs() const { return m_tabs; }
    QUrl currentPage() const;
    void showPage(const QUrl &url);

private:
    HelpFinderWindow(std::unique_ptr<QTemporaryDir> collectionDir, QHelpEngine *engine,
                     const QString &book);
    static HelpFinderWindow *create(const QString &book, QString *problem);

    void createTabs();
    QWidget *createContentsTab();
    QWidget *createIndexTab();
    QWidget *createSearchTab();
    void showFirstDocument(const QList<QUrl> &urls);

    std::unique_ptr<QTemporaryDir> m_collectionDir;
    QHelpEngine *m_engine;
    QUrl m_home;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    HelpBrowser *m_browser = nullptr;
};

} // namespace velmora
