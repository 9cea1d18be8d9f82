/*
 * Turns the text of a report template, made of [section] headings and "key: value" lines, into a
 * Template, and finds the template files on disk. A report name goes through templateFile to a
 * path, Template::load reads that file, and parse hands the text to a Parser that walks it once,
 * line by line. The Parser keeps the open section as its state: each heading closes the one before
 * and each key is checked against the section's table before it is stored. References between
 * tables are checked only after the last line, since they may point forward. The first error ends
 * the work with a vb::Error. placeholders and blocksOf break up parts of a parsed template: the
 * {names} in a text and the blocks of a table.
 */
#include "platform/report_template.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <set>

namespace report {

namespace {

enum class Section { None, Report, Footer, Table, Block, Column, Group, Totals };

// What the parser accepts in one section. The keys must be in lower case, because run lowers a key
// before looking it up and contains compares exactly. A repeatable key must also stand in keys,
// which is checked first.
struct SectionInfo {
    const char* name;
    Section section;
    std::initializer_list<const char*> keys;
    std::initializer_list<const char*> repeatable;
};

// A key added here also needs a branch in its setter. Where a setter ends in a plain else, as for
// [footer], [block] and [group], a new key would otherwise be stored as the last one: right,
// filter or footer.
const SectionInfo kSections[] = {
    {"report", Section::Report,
     {"title", "page", "orientation", "margins", "font", "letterhead", "period", "holder", "line"},
     {"line"}},
    {"footer", Section::Footer, {"left", "center", "right"}, {}},
    {"table", Section::Table,
     {"name", "order", "filter", "codes", "dates", "since", "closing", "selection", "match", "matchorder", "print",
      "sub"},
     {"filter"}},
    {"block", Section::Block, {"heading", "filter", "when"}, {"filter"}},
    {"column", Section::Column,
     {"field", "caption", "width", "align", "mask", "total", "currency", "masklire", "running", "blank", "lookup",
      "when", "negative", "detail", "compute", "null", "value", "sub", "submask"},
     {"value"}},
    {"group", Section::Group, {"field", "header", "footer", "lookup"}, {}},
    {"totals", Section::Totals, {"caption"}, {}},
};

// Section names match in any case, so [Table] and [TABLE] are the same. The pointer leads into
// kSections, which lives as long as the program, so the parser can hold on to it.
const SectionInfo* findSection(const QString& name) {
    for (const auto& s : kSections)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool contains(std::initializer_list<const char*> list, const QString& key) {
    for (const char* k : list)
        if (key == QLatin1String(k)) return true;
    return false;
}

// ASCII letters, digits and underscore, not starting with a digit; an empty string fails.
bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// One instance parses one text: m_tpl and m_seenOnce fill up during run and are not reset, so a
// second run would add to the first.
class Parser {
public:
    explicit Parser(const QString& name) : m_name(name) { m_tpl.name = name; }

    Template run(const QString& text) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            m_line = i + 1;
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            // A byte order mark is not white space to trimmed(), so left in place it would hide
            // the '[' or '#' that opens the first line.
            if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
            const QString trimmed = line.trimmed();
            // Only a whole line can be a comment. A '#' further on belongs to the value, as the
            // "sub" keys and number masks need.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
            if (trimmed.startsWith(QLatin1Char('['))) {
                if (!trimmed.endsWith(QLatin1Char(']'))) fail(QStringLiteral("manca ']' nella sezione"));
                openSection(trimmed.mid(1, trimmed.size() - 2).trimmed());
                continue;
            }
            // The first colon divides the line, so the value may hold others: "title: Elenco:
            // clienti" gives the key "title" and the value "Elenco: clienti". A colon at position
            // 0 would leave an empty key and is refused.
            const int colon = trimmed.indexOf(QLatin1Char(':'));
            if (colon <= 0) fail(QStringLiteral("attesa una riga \"chiave: valore\""));
            setKey(trimmed.left(colon).trimmed().toLower(), trimmed.mid(colon + 1).trimmed());
        }
        // No heading follows the last section, so its required keys are checked here.
        closeSection();
        // These checks wait for the whole text: a lookup may name a table written further down,
        // and the columns of a table may come after it or inside its blocks.
        for (std::size_t k = 0; k < m_tpl.tables.size(); ++k) {
            const Table& t = m_tpl.tables[k];
            // A table with "print: no" may go without columns, for instance when it only serves
            // the lookups of others. One with blocks is judged block by block below.
            if (t.print && t.columns.empty() && t.blocks.empty())
                failAt(t.line, QStringLiteral("la tabella %1 non ha colonne").arg(t.name));
            checkSlot(t.match, int(k));
            for (const Column& c : t.columns) checkSlot(c.lookup, int(k));
            for (const Group& g : t.groups) checkSlot(g.lookup, int(k));
            for (const Block& b : t.blocks) {
                // A block may rely on the columns of its table, as blocksOf hands them down, so it
                // fails only when neither has any.
                if (t.print && t.columns.empty() && b.columns.empty())
                    failAt(b.line, QStringLiteral("il blocco non ha colonne (né proprie né della tabella %1)").arg(t.name));
                for (const Column& c : b.columns) checkSlot(c.lookup, int(k));
                for (const Group& g : b.groups) checkSlot(g.lookup, int(k));
            }
        }
        m_line = 0;
        if (m_tpl.tables.empty()) fail(QStringLiteral("nessuna tabella [table] nel modello"));
        return m_tpl;
    }

private:
    // Throws, so code after a call can count on the condition it tested. Being noreturn, it also
    // lets yesNo end without a return value.
    [[noreturn]] void fail(const QString& what) const {
        const QString where = m_line > 0 ? QStringLiteral("%1, riga %2: ").arg(m_name).arg(m_line)
                                         : m_name + QStringLiteral(": ");
        throw vb::Error(ErrTemplateInvalid, where + what);
    }
    // For errors found after their line was read. It moves m_line to the line at fault, which does
    // no harm because parsing ends here.
    [[noreturn]] void failAt(int line, const QString& what) {
        m_line = line;
        fail(what);
    }

    void openSection(const QString& name) {
        const SectionInfo* info = findSection(name);
        if (!info) fail(QStringLiteral("sezione sconosciuta [%1]").arg(name));
        // Must come before anything is added below: closeSection looks at the last table, column
        // or group, and a new entry, or a new block that redirects columns() and groups(), would
        // make it check the wrong one.
        closeSection();
        m_section = info;
        m_sectionLine = m_line;
        // Repeated keys are counted per section, so every [column] can have its own "field".
        m_keysSeen.clear();
        switch (info->section) {
        case Section::Report:
        case Section::Footer:
            // insert reports false when the section is already in the set, which is how the second
            // [report] or [footer] is caught.
            if (!m_seenOnce.insert(info->section).second)
                fail(QStringLiteral("la sezione [%1] compare due volte").arg(QLatin1String(info->name)));
            break;
        case Section::Table:
            // A lookup names its table with a single digit, 0 to 9, so an eleventh table could not
            // be reached.
            if (m_tpl.tables.size() == 10) fail(QStringLiteral("al più 10 tabelle per modello"));
            m_tpl.tables.emplace_back();
            m_tpl.tables.back().line = m_line;
            break;
        case Section::Block:
        case Section::Column:
        case Section::Group:
        case Section::Totals:
            // table(), columns(), groups() and totals() all take the last table, which must exist
            // before they are called.
            if (m_tpl.tables.empty())
                fail(QStringLiteral("la sezione [%1] deve seguire una [table]").arg(QLatin1String(info->name)));
            if (info->section == Section::Block) {
                table().blocks.emplace_back();
                table().blocks.back().line = m_line;
            } else if (info->section == Section::Column) {
                columns().emplace_back();
                columns().back().line = m_line;
            } else if (info->section == Section::Group) {
                groups().emplace_back();
                groups().back().line = m_line;
            } else {
                // Counted for the current owner: the table may have one [totals] and each of its
                // blocks another.
                if (totals()) fail(QStringLiteral("la sezione [totals] compare due volte nella tabella"));
                totals() = true;
            }
            break;
        default:
            break;
        }
    }

    // Checks what a finished section must hold.
    void closeSection() {
        // Nothing is open before the first heading.
        if (!m_section) return;
        switch (m_section->section) {
        case Section::Table:
            // The error points at the section's heading, because m_line has already moved on to
            // the next heading or to the end of the text.
            if (table().name.isEmpty()) failAt(m_sectionLine, QStringLiteral("[table] senza \"name\""));
            break;
        case Section::Column:
            if (columns().back().field.isEmpty())
                failAt(m_sectionLine, QStringLiteral("[column] senza \"field\""));
            break;
        case Section::Group:
            if (groups().back().field.isEmpty())
                failAt(m_sectionLine, QStringLiteral("[group] senza \"field\""));
            break;
        default:
            break;
        }
        m_section = nullptr;
    }

    // Needs at least one table. The references given by this and the accessors below hold only
    // until the next entry is added to the same vector, so they are fetched anew for each key.
    Table& table() { return m_tpl.tables.back(); }
    // Columns, groups and totals after a [block] belong to that block.
    Block* block() { return table().blocks.empty() ? nullptr : &table().blocks.back(); }
    // Since the last block wins, columns, groups and totals meant for the whole table must be
    // written before its first [block]; there is no way back to the table after it.
    std::vector<Column>& columns() { return block() ? block()->columns : table().columns; }
    std::vector<Group>& groups() { return block() ? block()->groups : table().groups; }
    bool& totals() { return block() ? block()->totals : table().totals; }
    QString& totalsCaption() { return block() ? block()->totalsCaption : table().totalsCaption; }

    // Checks the key against the open section, then passes it on. The setters rely on this: they
    // get only keys listed for their section, and a key that is not repeatable only once per
    // section.
    void setKey(const QString& key, const QString& value) {
        if (!m_section) fail(QStringLiteral("\"%1\" fuori da una sezione").arg(key));
        if (!contains(m_section->keys, key))
            fail(QStringLiteral("chiave sconosciuta \"%1\" in [%2]").arg(key, QLatin1String(m_section->name)));
        // The order of the tests matters: a repeatable key stops at the first one and is never
        // recorded, while for the others insert returns false the second time.
        if (!contains(m_section->repeatable, key) && !m_keysSeen.insert(key).second)
            fail(QStringLiteral("chiave \"%1\" ripetuta").arg(key));

        switch (m_section->section) {
        case Section::Report: setReportKey(key, value); break;
        case Section::Footer: setFooterKey(key, value); break;
        case Section::Table: setTableKey(key, value); break;
        case Section::Block:
            if (key == QLatin1String("heading")) {
                checkPlaceholders(value);
                block()->heading = value;
            } else if (key == QLatin1String("when")) {
                block()->when = filter(value);
            } else {
                block()->filters.push_back(filter(value));
            }
            break;
        case Section::Column: setColumnKey(key, value); break;
        case Section::Group: setGroupKey(key, value); break;
        case Section::Totals:
            // The caption of the totals can name {count} and nothing else; the comparison respects
            // case, so {Count} is refused.
            checkPlaceholders(value, {QStringLiteral("count")});
            totalsCaption() = value;
            break;
        default: break;
        }
    }

    void setReportKey(const QString& key, const QString& value) {
        if (key == QLatin1String("title")) {
            checkPlaceholders(value);
            m_tpl.title = value;
        } else if (key == QLatin1String("page")) {
            // Only checked, not stored: A4 is the one format there is, and any other must fail
            // rather than print on the wrong sheet.
            if (value.compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("formato di pagina \"%1\" non previsto (solo A4)").arg(value));
        } else if (key == QLatin1String("orientation")) {
            const QString v = value.toLower();
            if (v == QLatin1String("portrait")) m_tpl.orientation = Orientation::Portrait;
            else if (v == QLatin1String("landscape")) m_tpl.orientation = Orientation::Landscape;
            else fail(QStringLiteral("orientamento \"%1\" non previsto (portrait o landscape)").arg(value));
        } else if (key == QLatin1String("margins")) {
            // The order is left, top, right, bottom: "20 15 10 12" gives 20 mm on the left, 15
            // above, 10 on the right and 12 below. With 60 as the limit for each, two opposite
            // margins take at most 120 of the 210 mm on the short side of an A4 page.
            const QStringList parts = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (parts.size() != 4) fail(QStringLiteral("\"margins\" vuole quattro misure in mm"));
            double m[4];
            for (int i = 0; i < 4; ++i) m[i] = number(parts[i], 0, 60, QStringLiteral("margine"));
            m_tpl.marginLeft = m[0];
            m_tpl.marginTop = m[1];
            m_tpl.marginRight = m[2];
            m_tpl.marginBottom = m[3];
        } else if (key == QLatin1String("font")) {
            m_tpl.fontSize = number(value, 6, 14, QStringLiteral("corpo del carattere"));
        } else if (key == QLatin1String("letterhead")) {
            m_tpl.letterhead = yesNo(value);
        } else if (key == QLatin1String("period")) {
            m_tpl.period = yesNo(value);
        } else if (key == QLatin1String("holder")) {
            m_tpl.holder = yesNo(value);
        } else if (key == QLatin1String("line")) {
            checkPlaceholders(value);
            // Repeated "line" keys add up in the order of the text.
            m_tpl.lines << value;
        }
    }

    void setFooterKey(const QString& key, const QString& value) {
        checkPlaceholders(value);
        if (key == QLatin1String("left")) m_tpl.footerLeft = value;
        else if (key == QLatin1String("center")) m_tpl.footerCenter = value;
        else m_tpl.footerRight = value;
    }

    void setTableKey(const QString& key, const QString& value) {
        Table& t = table();
        if (key == QLatin1String("name")) {
            t.name = identifier(value, QStringLiteral("nome di tabella"));
        } else if (key == QLatin1String("order")) {
            t.order = orderList(value);
        } else if (key == QLatin1String("filter")) {
            t.filters.push_back(filter(value));
        } else if (key == QLatin1String("codes")) {
            t.codesField = identifier(value, QStringLiteral("campo"));
        } else if (key == QLatin1String("dates")) {
            t.datesField = identifier(value, QStringLiteral("campo"));
        } else if (key == QLatin1String("since")) {
            t.sinceField = identifier(value, QStringLiteral("campo"));
        } else if (key == QLatin1String("sub")) {
            // Expects three words, such as "1 12 IMP#": the first number, the last number and a
            // field name with '#' in it. That example sets subFirst to 1, subLast to 12 and
            // subField to "IMP#".
            const QStringList words = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            bool firstOk = false, lastOk = false;
            if (words.size() == 3) {
                t.subFirst = words[0].toInt(&firstOk);
                t.subLast = words[1].toInt(&lastOk);
            }
            // With a wrong number of words firstOk is still false and the test stops there, so
            // words[2] is read only when it exists. Equal first and last numbers are allowed.
            if (!firstOk || !lastOk || t.subFirst < 0 || t.subLast < t.subFirst || !words[2].contains(u'#'))
                fail(QStringLiteral("\"sub\" vuole il primo e l'ultimo numero e un campo con \"#\""));
            // '#' is not valid in an identifier, so a digit stands in for it during the check:
            // "IMP#" is tested as "IMP0". A name starting with '#' fails, as it would start with a
            // digit. The field is stored with its '#'.
            identifier(QString(words[2]).replace(u'#', u'0'), QStringLiteral("campo"));
            t.subField = words[2];
        } else if (key == QLatin1String("closing")) {
            t.closingField = identifier(value, QStringLiteral("campo"));
        } else if (key == QLatin1String("selection")) {
            const QStringList words = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (words.size() != 2) fail(QStringLiteral("\"selection\" vuole un campo e una colonna dell'intestazione"));
            t.selectionField = identifier(words[0], QStringLiteral("campo"));
            t.selectionColumn = identifier(words[1], QStringLiteral("colonna dell'intestazione"));
        } else if (key == QLatin1String("match")) {
            t.match = lookup(value);
        } else if (key == QLatin1String("matchorder")) {
            t.matchOrder = orderList(value);
        } else if (key == QLatin1String("print")) {
            t.print = yesNo(value);
        }
    }

    void setColumnKey(const QString& key, const QString& value) {
        // openSection added this column when it read the heading, so back() is the one being
        // described.
        Column& c = columns().back();
        if (key == QLatin1String("field")) {
            c.field = identifier(value, QStringLiteral("campo"));
        } else if (key == QLatin1String("caption")) {
            c.caption = value;
        } else if (key == QLatin1String("width")) {
            c.width = width(value);
        } else if (key == QLatin1String("align")) {
            const QString v = value.toLower();
            if (v == QLatin1String("left")) c.align = Align::Left;
            else if (v == QLatin1String("right")) c.align = Align::Right;
            else if (v == QLatin1String("center")) c.align = Align::Center;
            else fail(QStringLiteral("allineamento \"%1\" non previsto (left, center, right)").arg(value));
        } else if (key == QLatin1String("mask")) {
            c.mask = value;
        } else if (key == QLatin1String("total")) {
            if (value.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) c.sum = true;
            else if (value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) c.sum = false;
            else fail(QStringLiteral("totale \"%1\" non previsto (sum o none)").arg(value));
        } else if (key == QLatin1String("currency")) {
            const QString v = value.toLower();
            if (v == QLatin1String("lire")) c.currency = Column::Currency::Lire;
            else if (v == QLatin1String("euro")) c.currency = Column::Currency::Euro;
            else fail(QStringLiteral("valuta \"%1\" non prevista (lire o euro)").arg(value));
        } else if (key == QLatin1String("sub")) {
            if (!value.contains(u'#')) fail(QStringLiteral("\"sub\" vuole un campo con \"#\""));
            identifier(QString(value).replace(u'#', u'0'), QStringLiteral("campo"));
            c.subField = value;
        } else if (key == QLatin1String("submask")) {
            c.subMask = value;
        } else if (key == QLatin1String("masklire")) {
            c.maskLire = value;
        } else if (key == QLatin1String("running")) {
            if (value.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) c.running = true;
            else if (value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) c.running = false;
            else fail(QStringLiteral("progressivo \"%1\" non previsto (sum o none)").arg(value));
        } else if (key == QLatin1String("blank")) {
            c.blank = number(value, -1e15, 1e15, QStringLiteral("valore"));
        } else if (key == QLatin1String("null")) {
            c.nullText = value;
        } else if (key == QLatin1String("value")) {
            // Divides at the first '=', so the text may hold more of them: "2 = A = B" pairs the
            // number 2 with the text "A = B". The text may be empty, the number may not.
            const qsizetype eq = value.indexOf(u'=');
            if (eq < 0) fail(QStringLiteral("valore \"%1\" senza \"=\" (numero = testo)").arg(value));
            c.valueTexts.push_back({number(value.left(eq).trimmed(), -1e15, 1e15, QStringLiteral("valore")),
                                    value.mid(eq + 1).trimmed()});
        } else if (key == QLatin1String("lookup")) {
            c.lookup = lookup(value);
        } else if (key == QLatin1String("when")) {
            c.when = filter(value);
        } else if (key == QLatin1String("negative")) {
            c.negative = filter(value);
        } else if (key == QLatin1String("detail")) {
            c.detail = yesNo(value);
        } else if (key == QLatin1String("compute")) {
            const QStringList words = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (words.isEmpty()) fail(QStringLiteral("\"compute\" vuole il nome di una funzione"));
            // The first word names the function and the others, if any, are its fields in the
            // order given. Only the form of the names is checked here, not whether such a function
            // exists.
            c.compute = identifier(words[0], QStringLiteral("nome di funzione"));
            for (qsizetype i = 1; i < words.size(); ++i) c.computeFields << identifier(words[i], QStringLiteral("campo"));
        }
    }

    void setGroupKey(const QString& key, const QString& value) {
        Group& g = groups().back();
        if (key == QLatin1String("field")) {
            g.field = identifier(value, QStringLiteral("campo"));
        } else if (key == QLatin1String("lookup")) {
            g.lookup = lookup(value);
        } else if (key == QLatin1String("header")) {
            // A group header can show {value} only; {count} is accepted in the footer alone.
            checkPlaceholders(value, {QStringLiteral("value")});
            g.header = value;
        } else {
            checkPlaceholders(value, {QStringLiteral("value"), QStringLiteral("count")});
            g.footer = value;
        }
    }

    // Reads a list such as "ANNO desc, CODICE": ANNO descending, then CODICE with the default
    // direction. An empty part, as left by a trailing comma or an empty value, is an error.
    std::vector<Order> orderList(const QString& value) const {
        std::vector<Order> out;
        for (const QString& part : value.split(QLatin1Char(','))) {
            const QStringList words = part.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (words.isEmpty() || words.size() > 2) fail(QStringLiteral("\"order\" non valido: \"%1\"").arg(value));
            Order o;
            o.field = identifier(words[0], QStringLiteral("campo"));
            if (words.size() == 2) {
                const QString dir = words[1].toLower();
                if (dir == QLatin1String("desc")) o.descending = true;
                else if (dir != QLatin1String("asc")) fail(QStringLiteral("direzione \"%1\" non prevista (asc o desc)").arg(words[1]));
            }
            out.push_back(o);
        }
        return out;
    }

    // "<table number> <their field> = <our field>"
    Lookup lookup(const QString& value) const {
        // For "2 CODICE = CLIENTE" the captures are slot 2, their field CODICE and our field
        // CLIENTE. Slots count from 0 in the order of the text, so 2 is the third table.
        static const QRegularExpression re(
            QStringLiteral("^([0-9])\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*([A-Za-z_][A-Za-z0-9_]*)$"));
        const auto m = re.match(value);
        if (!m.hasMatch())
            fail(QStringLiteral("\"%1\" non valido (numero di tabella, campo = campo)").arg(value));
        // The line is kept with the lookup because checkSlot runs after the last line, when m_line
        // no longer tells where it was written.
        return Lookup{m.captured(1).toInt(), m.captured(2), m.captured(3), m_line};
    }

    void checkSlot(const Lookup& l, int own) {
        // The pattern in lookup yields only 0 to 9, so a negative slot means that no lookup was
        // read and there is nothing to check.
        if (l.slot < 0) return;
        // With three tables the slots 0, 1 and 2 exist, and a table cannot look into itself: the
        // second one, own 1, may use 0 or 2.
        if (l.slot == own || l.slot >= int(m_tpl.tables.size()))
            failAt(l.line, QStringLiteral("la tabella n. %1 non esiste o è la tabella stessa").arg(l.slot));
    }

    QString identifier(const QString& value, const QString& what) const {
        if (!isIdentifier(value)) fail(QStringLiteral("%1 non valido: \"%2\"").arg(what, value));
        return value;
    }

    double number(const QString& text, double lo, double hi, const QString& what) const {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || v < lo || v > hi)
            fail(QStringLiteral("%1 \"%2\" non valido (da %3 a %4)").arg(what, text).arg(lo).arg(hi));
        return v;
    }

    bool yesNo(const QString& value) const {
        const QString v = value.toLower();
        if (v == QLatin1String("yes")) return true;
        if (v == QLatin1String("no")) return false;
        fail(QStringLiteral("atteso yes o no, trovato \"%1\"").arg(value));
    }

    Width width(const QString& value) const {
        static const QRegularExpression re(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)\\s*(mm|ch)$"),
                                           QRegularExpression::CaseInsensitiveOption);
        Width w;
        // A star returns the Width as constructed, with neither unit nor value set from the text.
        if (value == QLatin1String("*")) return w;
        const auto m = re.match(value);
        if (!m.hasMatch()) fail(QStringLiteral("larghezza \"%1\" non valida (es. 25mm, 12ch, *)").arg(value));
        w.unit = m.captured(2).toLower() == QLatin1String("mm") ? Width::Unit::Mm : Width::Unit::Chars;
        w.value = m.captured(1).toDouble();
        // The pattern admits no sign, so this catches zero, as in "0mm".
        if (w.value <= 0) fail(QStringLiteral("larghezza \"%1\" non valida").arg(value));
        return w;
    }

    // Reads "field operator value" into a Filter. The form of the value decides its kind: {column}
    // is taken from the header row, quotes make a text, yes and no a flag, and the rest must be a
    // number. "IMPORTO >= 100" becomes the field IMPORTO, Ge and the number 100.
    Filter filter(const QString& value) const {
        // The two-character operators come first: if '<' were tried before "<=", then "A <= 5"
        // would match as '<' with the value "= 5".
        static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*(<>|<=|>=|=|<|>)\\s*(.+)$"));
        static const QRegularExpression reLike(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s+(not\\s+like|like)\\s+(.+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        auto m = reLike.match(value);
        const bool like = m.hasMatch();
        if (!like) m = re.match(value);
        if (!m.hasMatch()) fail(QStringLiteral("filtro \"%1\" non valido (campo operatore valore)").arg(value));
        Filter f;
        f.line = m_line;
        f.field = m.captured(1);
        // simplified() reduces the spaces inside "NOT   LIKE" to one, so the comparison with
        // "like" below can tell the two operators apart in any spelling the pattern lets through.
        const QString op = m.captured(2).simplified().toLower();
        f.op = like ? (op == QLatin1String("like") ? Filter::Op::Like : Filter::Op::NotLike)
               : op == QLatin1String("=")  ? Filter::Op::Eq
               : op == QLatin1String("<>") ? Filter::Op::Ne
               : op == QLatin1String("<")  ? Filter::Op::Lt
               : op == QLatin1String("<=") ? Filter::Op::Le
               : op == QLatin1String(">")  ? Filter::Op::Gt
                                           : Filter::Op::Ge;
        const QString v = m.captured(3).trimmed();
        bool ok = false;
        static const QRegularExpression reHeader(QStringLiteral("^\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\}$"));
        // The order of these tests settles the kind: quotes are looked at before yes and no, so
        // 'yes' in quotes is a text and a bare yes a flag.
        if (const auto h = reHeader.match(v); h.hasMatch()) {
            f.kind = Filter::Kind::Header;
            f.headerColumn = h.captured(1);
        } else if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))) {
            f.kind = Filter::Kind::Text;
            // Only the outer quotes go; those inside stay as written. The length test above keeps
            // a lone quote from counting as both the opening and the closing one.
            f.text = v.mid(1, v.size() - 2);
        } else if (v.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
                   v.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) {
            // A flag has no order, so "<" or ">=" with yes or no is refused.
            if (f.op != Filter::Op::Eq && f.op != Filter::Op::Ne)
                fail(QStringLiteral("con yes o no il filtro vuole = o <>"));
            f.kind = Filter::Kind::Bool;
            f.flag = v.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        } else if (f.number = v.toDouble(&ok); ok) {
            f.kind = Filter::Kind::Number;
        } else {
            fail(QStringLiteral("valore \"%1\" del filtro non valido (numero, 'testo', yes, no o {colonna})").arg(v));
        }
        // Checked last because the kind is known only now; it refuses a number, a flag or a
        // {column} after "like".
        if (like && f.kind != Filter::Kind::Text) fail(QStringLiteral("\"like\" vuole un testo tra apici"));
        return f;
    }

    // Braces must pair up; where the names are fixed (groups, totals) they are checked here,
    // header-row columns are checked against the table when the report runs.
    void checkPlaceholders(const QString& text, std::initializer_list<QString> only = {}) const {
        // The depth may only go between 0 and 1: "}{" drops to -1 and "{a{b}}" reaches 2, and both
        // fail. This must come first, because placeholders() passes over an unclosed brace without
        // a word.
        int depth = 0;
        for (QChar c : text) {
            if (c == QLatin1Char('{')) ++depth;
            else if (c == QLatin1Char('}')) --depth;
            if (depth < 0 || depth > 1) fail(QStringLiteral("parentesi graffe non appaiate in \"%1\"").arg(text));
        }
        if (depth != 0) fail(QStringLiteral("parentesi graffe non appaiate in \"%1\"").arg(text));
        for (const Placeholder& p : placeholders(text)) {
            if (!isIdentifier(p.name)) fail(QStringLiteral("segnaposto non valido: \"{%1}\"").arg(p.name));
            // An empty list means that any identifier will do.
            if (only.size() > 0 && std::find(only.begin(), only.end(), p.name) == only.end())
                fail(QStringLiteral("segnaposto \"{%1}\" non previsto qui").arg(p.name));
        }
    }

    QString m_name;
    Template m_tpl;
    const SectionInfo* m_section = nullptr;
    std::set<QString> m_keysSeen;
    std::set<Section> m_seenOnce;
    int m_line = 0;
    int m_sectionLine = 0;
};

}  // namespace

// Lists the {name} and {name:format} parts from left to right, repeats included. "{importo:0.00}"
// gives the name "importo" and the format "0.00". The name is trimmed but the format is kept as it
// is, spaces too. An opening brace without a closing one ends the search.
std::vector<Placeholder> placeholders(const QString& text) {
    std::vector<Placeholder> out;
    int from = 0;
    while (true) {
        const int open = text.indexOf(QLatin1Char('{'), from);
        if (open < 0) break;
        const int close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) break;
        const QString inner = text.mid(open + 1, close - open - 1);
        const int colon = inner.indexOf(QLatin1Char(':'));
        out.push_back(colon < 0 ? Placeholder{inner.trimmed(), {}}
                                : Placeholder{inner.left(colon).trimmed(), inner.mid(colon + 1)});
        from = close + 1;
    }
    return out;
}

// Gives one table without blocks for each block, in their order, or the table itself when it has
// none. Each result starts as a copy of the table, so whatever a block does not replace is
// inherited; the argument is not changed.
std::vector<Table> blocksOf(const Table& table) {
    if (table.blocks.empty()) return {table};
    std::vector<Table> out;
    for (const Block& b : table.blocks) {
        Table t = table;
        t.blocks.clear();
        // The heading is always the block's, even when empty, unlike the columns and groups below.
        t.heading = b.heading;
        // Filters add up, the table's first and then the block's, while columns and groups are
        // replaced as a whole: a block with one column of its own keeps none of the table's.
        t.filters.insert(t.filters.end(), b.filters.begin(), b.filters.end());
        if (!b.columns.empty()) t.columns = b.columns;
        if (!b.groups.empty()) t.groups = b.groups;
        // Without [totals] in the block, the table's setting and caption stay. With it the block's
        // caption counts, even if it is empty.
        if (b.totals) {
            t.totals = true;
            t.totalsCaption = b.totalsCaption;
        }
        out.push_back(std::move(t));
    }
    return out;
}

Template Template::parse(const QString& text, const QString& name) {
    Parser p(name);
    return p.run(text);
}

// Lets a file be found when its name differs only in case, which matters on file systems that tell
// cases apart. Only the file name is treated so; the folder must be spelled right. If several
// files fit, the first one listed is taken.
QString resolvePath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return path;
    const QDir dir = info.dir();
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(e);
    // With no match the path comes back as given, and the caller finds out when opening it.
    return path;
}

// Makes a path from a bare report name. Separators, colons and ".." are refused so that the name
// cannot lead to another folder, and so are control and format characters, which would not show in
// a message. The file need not exist; load reports that.
QString templateFile(const QString& reportsFolder, const QString& name) {
    const QString plain = name.trimmed();
    const bool control = std::any_of(plain.begin(), plain.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    if (plain.isEmpty() || control || plain.contains(u'/') || plain.contains(u'\\') || plain.contains(u':') ||
        plain.contains(QLatin1String("..")))
        throw vb::Error(ErrTemplateMissing,
                        QStringLiteral("Nome del modello di stampa non valido: \"%1\"").arg(plain.left(80)));
    // The extension is written in capitals, but resolvePath also finds "clienti.rpt" for CLIENTI.
    return resolvePath(QDir(reportsFolder).filePath(plain + QStringLiteral(".RPT")));
}

Template Template::load(const QString& path) {
    const QString actual = resolvePath(path);
    QFile f(actual);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(ErrTemplateMissing, QStringLiteral("Modello di stampa non trovato: %1")
                                                .arg(QDir::toNativeSeparators(path)));
    // The bytes are read as UTF-8, whatever the system's own encoding.
    const QString text = QString::fromUtf8(f.readAll());
    // The name used in error messages is the file's without its last extension, in capitals:
    // "clienti.rpt" becomes CLIENTI.
    return parse(text, QFileInfo(actual).completeBaseName().toUpper());
}

}  // namespace report
