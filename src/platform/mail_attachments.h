#pragma once

// The attachments of received mail are outside input: their names may hold folders,
// "..", control characters or nothing at all. They are saved into one private folder of
// the run, under their base names only, and that path is what the mail windows show and
// copy from.

#include "platform/mail.h"

#include <QString>
#include <QStringList>

namespace mail {

// The file name an attachment is saved under: the part after the last "/" or "\", without
// control characters, at most 200 bytes (the extension kept); "allegato" for a name left
// empty, "." or "..".
QString safeFileName(const QString& name);

// The private folder of the run (made on first use, removed when the program ends).
QString runFolder();

// Saves the attachments into folder under their safe names, numbering a name already
// taken ("a.zip", "a (2).zip"); the paths in the attachments' order, empty for one that
// could not be written.
QStringList saveAttachments(const std::vector<Attachment>& attachments, const QString& folder);

}  // namespace mail
