#pragma once

#include "exchange/CatalogueSearch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppContext;

// What the catalogue window shows and does, without the window: the serial list, the
// folder, the search run a file at a time, and the found files. The window shows this
// state after every action and steps the search from its event loop.
class Catalogue
{
public:
    explicit Catalogue(AppContext &ctx);

    // The serial being typed; every change is remembered at once.
    QString serialText() const { return m_serialText; }
    void setSerialText(const QString &text);
    const QStringList &serials() const { return m_serials; }

    QString folder() const { return m_folder; }
    // A new folder to search: remembered for the next run, and its survey files listed.
    void setFolder(const QString &folder);
    // The survey files of the folder, as listed when it was chosen or last searched.
    const QStringList &files() const { return m_files; }
    void refreshFiles();

    // Adds the typed serial to the list unless it is there already; false, after telling
    // the user, when the text is no serial.
    bool addSerial();
    void removeSerial(int row);
    void clearSerials();

    // Starts a search through the folder for the listed serials (the typed one joins them
    // first). False, after telling the user why, when there is nothing to search.
    bool startFind();
    bool searching() const { return m_search != nullptr; }
    // Reads the next file of the running search; ends the search after the last one.
    void step();
    // Ends a running search early, keeping what it found.
    void stop();

    const QStringList &found() const { return m_found; }
    void clearFound();
    // Opens the found files at the given rows, in order; hide runs before each one.
    void openFound(const QList<int> &rows, const std::function<void()> &hide);

    QString progressText() const { return m_progress; }
    bool serialButtonsEnabled() const { return m_serialButtonsEnabled; }
    bool openEnabled() const { return m_openEnabled; }

private:
    void finish(bool stopped);

    AppContext &m_ctx;
    QString m_serialText;
    QStringList m_serials;
    QString m_folder;
    QStringList m_files;
    QStringList m_found;
    QString m_progress;
    bool m_serialButtonsEnabled = true;
    bool m_openEnabled = false;
    bool m_foundSomething = false;
    std::unique_ptr<CatalogueSearch> m_search;
};
