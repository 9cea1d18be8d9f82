#pragma once

// The writing half of zip archives: an archive created, files added under a name of
// their own (a file name alone: no folders, no "..", no name twice) with a description
// as the entry's comment, and closed. The files are read when the archive is closed,
// so they must stay until then. An archive left without a successful close is
// discarded: nothing is written under its name.

#include <QString>
#include <QStringList>

struct zip;

namespace zipfile {

class Writer {
public:
    // Creates a new archive at path, replacing a file there only once closed. Raises
    // vb::Error when it cannot be created.
    explicit Writer(const QString& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Adds the file as entry `name`. Raises vb::Error for a bad or repeated name, a
    // link, a file that is not there or an entry the library refuses; the archive stays
    // usable and that file is left out.
    void add(const QString& file, const QString& name, const QString& comment);
    // Writes the archive. Raises vb::Error when it cannot be written (nothing then
    // remains under the path).
    void close();

    const QStringList& names() const { return m_names; }

private:
    ::zip* m_archive = nullptr;
    QString m_path;
    QStringList m_names;
};

}  // namespace zipfile
