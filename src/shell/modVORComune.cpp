#include "shell/modVORComune.h"

#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modVORComune {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The hourglass while the procedure works, after one pass of pending events.
class BusyCursor {
public:
    BusyCursor() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

wa::WorkArea& movimentiDati(wa::WorkArea* rst) {
    if (!rst)
        throw vb::Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    return *rst;
}

void reportFilterError(const QString& operation, const vb::Error& e) {
    support::Messaggi().Messaggio(QStringLiteral("MG"), 2025, operation + CrLf,
                                  vb::Hex(e.number()) + CrLf + e.description(), QString());
}

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The catalogue's own name of a table, compared trimmed and upper-cased; empty when absent.
QString findTable(db::Connection& catalogue, const QString& table) {
    const QString wanted = table.trimmed().toUpper();
    const QStringList tables = catalogue.tables();
    for (const QString& t : tables)
        if (t.trimmed().toUpper() == wanted)
            return t;
    return {};
}

QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

}  // namespace

// ---- the extracted movements ----

namespace {

// Runs work over every movement under the busy pointer, and leaves the set unfiltered
// on its first row, as its other users expect it after the totals; an error is shown
// as message 2025 once the pointer is back to normal.
template <class Work>
void onMovements(wa::WorkArea* movimenti, const QString& operation, Work work) {
    std::optional<vb::Error> failure;
    {
        BusyCursor busy;
        try {
            wa::WorkArea& set = movimentiDati(movimenti);
            set.clearFilter();
            work(set);
            set.clearFilter();
        } catch (const vb::Error& e) {
            failure = e;
        }
    }
    if (failure)
        reportFilterError(operation, *failure);
}

}  // namespace

void Totali_TipoOperazione(wa::WorkArea* movimenti, int tipo, double& totaleDare, double& totaleAvere) {
    totaleDare = 0;
    totaleAvere = 0;
    onMovements(movimenti, QStringLiteral("Filtra "), [&](wa::WorkArea& set) {
        // Every extracted row counts, the parts of complex closing movements included.
        const wa::WorkArea rst = set.clone();
        const int fTipo = rst.field(u"MvB_TipoOperazione");
        const int fStato = rst.field(u"MvB_Stato");
        const int fSegno = rst.field(u"MvB_Segno");
        const int fImporto = rst.field(support::Ambiente().ValutaLire() ? u"MvB_VLImporto" : u"MvB_VEImporto");
        // The columns read directly when they hold the usual types, so that no check of a
        // field waits in the loop; the sums stay in registers until the end.
        const std::int64_t* tipi = rst.wholesOf(fTipo);
        const std::int64_t* stati = rst.wholesOf(fStato);
        const QString* segni = rst.textsOf(fSegno);
        const double* importi = rst.realsOf(fImporto);
        const bool diretto = tipi && rst.fieldDef(fTipo).type != wa::FieldType::Bool && stati &&
                             rst.fieldDef(fStato).type == wa::FieldType::Bool && segni && importi;
        const int wanted = tipo;
        double dare = 0, avere = 0;
        auto somma = [&](const QString& segno, double importo) {
            if (segno.size() == 1 && segno.front() == u'D')  // as == "D", without a library call per row
                dare += importo;
            else
                avere += importo;
        };
        const int n = rst.recordCount();
        if (diretto) {
            for (int pos = 0; pos < n; ++pos) {
                const int r = rst.storageRow(pos);
                if (tipi[r] == wanted && stati[r] != 0) somma(segni[r], importi[r]);
            }
        } else {
            // A value it cannot read stops the sum: the totals keep what was summed so far.
            for (int pos = 0; pos < n; ++pos) {
                const wa::RowRef row = rst.rowAt(pos);
                if (row.getInt(fTipo) == wanted && row.getBool(fStato)) somma(row.getText(fSegno), row.getDouble(fImporto));
                totaleDare = dare;
                totaleAvere = avere;
            }
        }
        totaleDare = dare;
        totaleAvere = avere;
    });
}

void Stato_TipoOperazione(wa::WorkArea* movimenti, int tipo, bool stato) {
    onMovements(movimenti, QStringLiteral("Filtra Set/Reset"), [&](wa::WorkArea& rst) {
        const int fTipo = rst.field(u"MvB_TipoOperazione");
        const int fStato = rst.field(u"MvB_Stato");
        wa::WorkArea view = rst.clone();
        view.setFilter([=](const wa::RowRef& r) { return r.getInt(fTipo) == tipo; });
        for (int pos = 0; pos < view.recordCount(); ++pos)
            view.setValueAt(pos, fStato, vb::Variant(stato));
    });
}

// ---- calendar ----

std::int16_t Giorni_Mese(int mese, int anno) {
    return static_cast<std::int16_t>(vb::DateSerial(anno, mese + 1, 1) - vb::DateSerial(anno, mese, 1));
}

// ---- texts ----

QString Stringa_Inverti(const QString& text) {
    QList<uint> chars = text.toUcs4();
    std::reverse(chars.begin(), chars.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

QString Apici_Raddoppia(const QString& text) {
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return s;
}

// ---- files and folders ----

QString File_Nome(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString File_NomeSuDisco(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    const QString wanted = fileName.trimmed().toUpper();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&](const QString& n) { return n.trimmed().toUpper() == wanted; });
    return found == names.end() ? QString() : *found;
}

QString Percorso_SuDisco(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(name);
}

bool File_Esiste(const QString& folder, const QString& fileName) {
    return !File_NomeSuDisco(folder, fileName).isEmpty();
}

bool Cartella_Esiste(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QDateTime File_Creazione(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    return info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
}

QString File_DataCreazione(const QString& path) {
    const QDateTime created = File_Creazione(path);
    if (!created.isValid())
        throw vb::Error(vb::ErrorCode::FileNotFound, QStringLiteral("File non trovato: %1").arg(path));
    return created.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

long File_Dimensione(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return 0;
    return static_cast<long>(info.size());
}

long Cartella_NumeroFile(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    return static_cast<long>(dir.entryList(QDir::Files | QDir::Hidden | QDir::System).size());
}

namespace {

constexpr long PathFileAccessError = 75;

// Written beside the destination first, so a failed copy leaves it as it was.
QString partialOf(const QString& destination) { return destination + QStringLiteral(".copia"); }

// The partial copy, on disk before it takes the destination's place, which one rename
// does at once: at no moment is the destination missing or half written.
long putInPlace(const QString& destination, bool sync = true) {
    const QString partial = partialOf(destination);
    const bool synced = !sync || File_Sincronizza(partial);
    if (!synced || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(partial);
        return PathFileAccessError;
    }
    return 0;
}

}  // namespace

long File_Copia(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        return vb::ErrorCode::FileNotFound;
    if (!QFileInfo(destination).absoluteDir().exists())
        return vb::ErrorCode::PathNotFound;
    const QString partial = partialOf(destination);
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return PathFileAccessError;
    return putInPlace(destination);
}

bool File_Sincronizza(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // a folder's entries are its metadata; a file's size and blocks go with fdatasync
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    ::close(fd);
    return ok;
}

long File_CopiaVerificata(const QString& source, const QString& destination, const QByteArray& sha256,
                          Sincronia sincronia) {
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return vb::ErrorCode::FileNotFound;
    if (!QFileInfo(destination).absoluteDir().exists())
        return vb::ErrorCode::PathNotFound;
    const QString partial = partialOf(destination);
    QFile::remove(partial);
    QFile out(partial);
    // never through a link left at the partial's name
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return PathFileAccessError;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    bool ok = true;
    while (ok && !(chunk = in.read(1 << 16)).isEmpty()) {
        hash.addData(chunk);
        ok = out.write(chunk) == chunk.size();
    }
    ok = ok && in.error() == QFileDevice::NoError && out.flush();
    out.close();
    const bool same = ok && !sha256.isEmpty() && hash.result() == sha256;
    if (!same) {
        QFile::remove(partial);
        return ok ? FileDiverso : PathFileAccessError;
    }
    return putInPlace(destination, sincronia == Sincronia::Subito);
}

// ---- windows ----

int toPixels(int twips) {
    // To the nearest pixel, halves away from zero.
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

void placeAt(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QPoint centredPosition(QSize window, QSize container, QPoint containerPos, bool mdiChild) {
    const int left = (container.width() - window.width()) / 2;
    const int top = (container.height() - window.height()) / 2;
    if (mdiChild)
        return {left, top - 800};
    return {left + containerPos.x(), top + containerPos.y()};
}

int titleBarWidth(const QString& title, const QStyle* style) {
    // The window manager draws the title, mostly in a bold face of the system's font;
    // beside it the window's icon and up to three buttons (some draw them whatever the
    // dialog asks for), and the bar's margins.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 5 * style->pixelMetric(QStyle::PM_TitleBarHeight);
}

int lineEditWidthFor(const QLineEdit* edit, const QString& text) {
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
    const QMargins margins = edit->textMargins();
    // The line edit's own margin of 2 on each side and the cursor's pixel.
    const QSize inside(edit->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right(),
                       edit->sizeHint().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inside, edit).width();
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void Form_Centra(QWidget* window, bool suMain) {
    if (!window)
        return;
    QWidget* frame = frameOf(window);
    const bool mdiChild = frame != window;
    // A maximised frame fills its area: moved, it would run off it, the window behind's
    // title showing above it.
    if (frame->isMaximized() || frame->isMinimized())
        return;
    // Centred by its outer frame, title bar and borders included.
    const QSize outer = shell::outerSize(window);
    const QSize size(toTwips(outer.width()), toTwips(outer.height()));
    QWidget* main = suMain ? modVORMain::shared().mainWindow.data() : nullptr;
    QPoint twips;
    if (main) {
        const QRect g = main->frameGeometry();
        twips = centredPosition(size, QSize(toTwips(g.width()), toTwips(g.height())),
                                QPoint(toTwips(g.x()), toTwips(g.y())), mdiChild);
    } else {
        const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect g = screen->geometry();
        twips = centredPosition(size, QSize(toTwips(g.width()), toTwips(g.height())), QPoint(0, 0), false);
    }
    shell::moveFrameTo(frame, QPoint(toPixels(twips.x()), toPixels(twips.y())));
    if (!mdiChild)
        shell::centreWhenFramed(window, suMain);
}

bool Form_Caricata(const QString& name) {
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [&](const QWidget* w) {
        return w->objectName() == name && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    });
}

// ---- database upgrade ----

int Colonna_Imposta(const QString& folder, const QString& fileName, const QString& table,
                    const QString& column, const vb::Variant& value) {
    db::ConnectionPtr conn;
    long error = 0;
    support::Ambiente().DB_ApriFile(folder, fileName, conn, error);
    if (error != 0 || !conn)
        return 0;
    try {
        // One statement, all rows or none: row by row, a failure part way would leave the
        // user's table half converted, its rows no longer telling which were set.
        conn->exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(quoted(table), quoted(column)), {value});
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        e.description() + CrLf + QStringLiteral("in Riempimento Colonna: ") +
                            column.trimmed().toUpper() + QStringLiteral(" Tabella: ") + table.trimmed().toUpper());
    }
    return 0;
}

bool Tabella_Esiste(db::Connection& catalogue, const QString& table) {
    return !findTable(catalogue, table).isEmpty();
}

bool Colonna_Esiste(db::Connection& catalogue, const QString& table, const QString& column) {
    const QString found = findTable(catalogue, table);
    if (found.isEmpty())
        throw vb::Error(3265, QStringLiteral("Tabella non trovata: %1").arg(table));
    const QString wanted = column.trimmed().toUpper();
    const QStringList columns = catalogue.columns(found);
    return std::any_of(columns.begin(), columns.end(),
                       [&](const QString& c) { return c.trimmed().toUpper() == wanted; });
}

}  // namespace modVORComune
