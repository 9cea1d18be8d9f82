#pragma once

// The start-up checks the launcher runs at each of its loads, and the split of a
// version text that the database-open operations use as well.
//
// The checks install a staged updater, let the update subsystem replace the
// update-list program, rewrite its request file SITO.TXT and start it, then bring the
// internal database and the two templates to their structure versions and, when the
// internal database records an older program version (or the upgrade is forced),
// reload the standard data, record the program version and register the annex titles.

#include "schema/databases.h"

#include <QString>

#include <functional>

namespace modVORVersione {

// The program's own version, shown on the launcher and recorded in BADSI11.
inline constexpr schema::StructureVersion kProgramVersion{"1.5", 2016, 10, 2};

// Splits a version text (trimmed) at its first point. Both results are always
// numeric texts: no point gives "0" and "0"; a part before the point that is not
// numeric gives major "0" (the minor is kept); a part after it that is not numeric
// gives "0" and "0". Numbers are read as the program reads typed numbers.
void Versione_Estrai(const QString& versione, QString& major, QString& minor);

// The address of the maker's web site (scheme and host, no closing "/"): the value
// SITO_WEB of the installation key, or kDefaultSiteAddress when that is missing or blank.
// The maker's address is set at installation; the default is a reserved name that
// reaches nobody.
inline constexpr char kDefaultSiteAddress[] = "http://www.vor.example";
QString Sito_Indirizzo();

// The folder of the update-list program's request file: the executable's folder when
// that ends in "\PROJECT" (or "/PROJECT"), otherwise the program folder.
QString Cartella_Lista(const QString& executableFolder, const QString& programFolder);

// Runs the checks on the environment's program folder. mostraVersione receives the
// text the launcher shows as the program version. Errors are reported in a box titled
// "VOR Splash" and end the checks; the update-list step and the steps before it fail
// silently and never stop the database checks. Sets bAvvioCompleto when it completes.
void Avvio_Verifica(const std::function<void(const QString&)>& mostraVersione);

}  // namespace modVORVersione
