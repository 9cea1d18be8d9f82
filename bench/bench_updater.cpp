// The updater installing a signed archive of 300 files (60 MB) over a program folder
// that holds them all, so that every file is moved to SALVA: the signature check, the
// checked extraction into TEMP, the journal and the copies. Against a floor measured in
// the same run, in turn with the installation (bench_timing.h): the signature check
// alone, a plain libzip extraction of the same archive and a copy of its files (bar 3). The archive is made and signed by child
// processes, so the peak memory printed is the updater's own: the archive is read into
// memory once, its signature checked and its entries extracted from those bytes; the
// extraction and the copies stream.

#include "bench_timing.h"
#include "platform/settings.h"
#include "platform/signature.h"
#include "platform/zip_reader.h"
#include "updater/install.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFiles = 300;
constexpr qint64 kTotalBytes = 60LL * 1024 * 1024;
const QString kArchive = QStringLiteral("KX16170315.ZIP");

double g_peakAfterInstallMb = 0, g_peakUncheckedMb = 0;

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void fail(const char* what) {
    std::fprintf(stderr, "bench_updater: %s\n", what);
    std::exit(1);
}

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Half reports, half components; bytes that do not deflate, so that the archive is as
// large as its files.
QString fileName(int i) {
    return i % 2 ? QStringLiteral("R%1.RPT").arg(i, 3, 10, QLatin1Char('0'))
                 : QStringLiteral("L%1.DLL").arg(i, 3, 10, QLatin1Char('0'));
}

void writeFile(const QString& path, int seed, char tag) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail("cannot write a file");
    QByteArray bytes(static_cast<qsizetype>(kTotalBytes / kFiles), '\0');
    quint32 x = static_cast<quint32>(seed) * 2654435761u + static_cast<quint32>(tag);
    for (char& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    f.write(bytes);
}

struct Setup {
    QTemporaryDir dir;
    QTemporaryDir registryDir;
    updater::Cartelle c{dir.filePath(QStringLiteral("P"))};
    QString sources = dir.filePath(QStringLiteral("sources"));
    QString plain = dir.filePath(QStringLiteral("plain"));
    QString copies = dir.filePath(QStringLiteral("copies"));
    QString archive;
    qint64 archiveBytes = 0;

    Setup() {
        qputenv("VOR_REGISTRY_DIR", registryDir.path().toUtf8());
        const QDir p(c.programma);
        QDir().mkpath(p.filePath(QStringLiteral("REPORTS")));
        QDir().mkpath(p.filePath(QStringLiteral("RURIRIDO")));
        QDir().mkpath(sources);
        for (int i = 0; i < kFiles; ++i) {
            const QString name = fileName(i);
            writeFile(QDir(sources).filePath(name), i, 'n');
            writeFile((name.endsWith(QLatin1String(".RPT")) ? QDir(p.filePath(QStringLiteral("REPORTS"))) : p).filePath(name),
                      i, 'o');
        }
        archive = QDir(c.rurirido()).filePath(kArchive);
        QStringList args{QStringLiteral("-q"), QStringLiteral("-j"), archive};
        for (int i = 0; i < kFiles; ++i)
            args << QDir(sources).filePath(fileName(i));
        if (!run(QStringLiteral("zip"), args))
            fail("zip failed");
        archiveBytes = QFileInfo(archive).size();

        // the maker's key, and the archive's signature beside it
        const QString key = dir.filePath(QStringLiteral("maker.pem"));
        const QString pub = dir.filePath(QStringLiteral("maker.pub"));
        const QString sig = dir.filePath(QStringLiteral("sig.bin"));
        if (!run(QStringLiteral("openssl"), {"genpkey", "-algorithm", "ed25519", "-out", key}) ||
            !run(QStringLiteral("openssl"), {"pkey", "-in", key, "-pubout", "-out", pub}) ||
            !run(QStringLiteral("openssl"), {"pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", archive, "-out", sig}))
            fail("openssl failed");
        QFile s(sig), k(pub), out(archive + QStringLiteral(".SIG"));
        if (!s.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            fail("cannot read the signature");
        out.write(s.readAll().toBase64());
        out.close();
        registry::Key rk;
        registry::createKey(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOR\\STARTUP", &rk);
        registry::setValue(rk, "UPDATE_PUBLIC_KEY",
                           registry::Value::sz(registry::storedText(QString::fromLatin1(k.readAll()))));
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

struct Quiet : updater::Messaggi {
    QString text;
    QString testo() const override { return text; }
    void aggiungi(const QString& t) override { text += t; }
};

void install() {
    Setup& s = setup();
    updater::Prepara(s.c);
    const updater::Estratti files = updater::Estrai(s.c, kArchive, updater::FirmaDelProduttore);
    Quiet box;
    const updater::Esito e = updater::Applica(s.c, files, box);
    if (!e.completo() || e.presenti != kFiles)
        fail("the installation did not complete");
}

// The same installation without the signature check: what the extraction, the journal
// and the copies hold in memory on their own.
void installUnchecked() {
    Setup& s = setup();
    updater::Prepara(s.c);
    const updater::Estratti files =
        updater::Estrai(s.c, kArchive, [](const QString&, const QByteArray&, QString*) { return true; });
    Quiet box;
    if (!updater::Applica(s.c, files, box).completo())
        fail("the installation did not complete");
}

// The floor, in three parts: the signature checked, the archive extracted by libzip,
// the files copied.
void floorSignature() {
    Setup& s = setup();
    if (!updater::FirmaDelProduttore(s.archive, zipfile::load(s.archive), nullptr))
        fail("signature not confirmed");
}

void floorExtract() {
    Setup& s = setup();
    QDir(s.plain).removeRecursively();
    QDir().mkpath(s.plain);
    int code = 0;
    ::zip* z = zip_open(QFile::encodeName(s.archive).constData(), ZIP_RDONLY, &code);
    if (!z)
        fail("zip_open");
    std::vector<char> buffer(1 << 16);
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        QFile out(QDir(s.plain).filePath(QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0))));
        if (!f || !out.open(QIODevice::WriteOnly))
            fail("extract");
        for (zip_int64_t got; (got = zip_fread(f, buffer.data(), buffer.size())) > 0;)
            out.write(buffer.data(), got);
        zip_fclose(f);
    }
    zip_discard(z);
}

void floorCopy() {
    Setup& s = setup();
    QDir().mkpath(s.copies);
    for (int i = 0; i < kFiles; ++i) {
        const QString to = QDir(s.copies).filePath(fileName(i));
        QFile::remove(to);
        if (!QFile::copy(QDir(s.sources).filePath(fileName(i)), to))
            fail("copy");
    }
}

void BM_Install(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) install();
    if (QDir(s.c.salva()).entryList(QDir::Files).size() != kFiles)
        fail("not every file was moved to SALVA");
    g_peakAfterInstallMb = peakMb();
    state.counters["archive_MB"] = static_cast<double>(s.archiveBytes) / (1024.0 * 1024.0);
}

void BM_InstallUnchecked(benchmark::State& state) {
    for (auto _ : state) installUnchecked();
    g_peakUncheckedMb = peakMb();
}

void BM_FloorSignature(benchmark::State& state) {
    for (auto _ : state) floorSignature();
}

void BM_FloorExtract(benchmark::State& state) {
    for (auto _ : state) floorExtract();
}

void BM_FloorCopy(benchmark::State& state) {
    for (auto _ : state) floorCopy();
}

BENCHMARK(BM_InstallUnchecked)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Install)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorSignature)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorExtract)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setup();
    const double peakAfterSetup = peakMb();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("archive %.1f MB of %d files\n", static_cast<double>(setup().archiveBytes) / (1024.0 * 1024.0), kFiles);
    benchdata::compare("installation", install, "floor (signature + extraction + copy)", [] {
        floorSignature();
        floorExtract();
        floorCopy();
    }, 3, 5);
    std::printf("peak memory: %.1f MB after the setup, %.1f MB after installing without the signature check, "
                "%.1f MB after the signed installations (the archive read whole), %.1f MB at the end\n",
                peakAfterSetup, g_peakUncheckedMb, g_peakAfterInstallMb, peakMb());
    return 0;
}
