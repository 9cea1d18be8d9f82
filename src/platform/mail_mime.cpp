// MIME through GMime: its headers pull GLib, so they stay in this file.

#include "platform/mail.h"

#include <QFile>
#include <QFileInfo>

#include <gmime/gmime.h>

#include <memory>
#include <mutex>

namespace mail {

namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

struct Unref {
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

QString fromGlib(char* s) {
    const QString out = QString::fromUtf8(s);
    g_free(s);
    return out;
}

QStringList addresses(InternetAddressList* list) {
    QStringList out;
    if (!list)
        return out;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            out << QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
    }
    return out;
}

QByteArray decoded(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    Ref<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, stream.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

struct Walk {
    Parsed* parsed;
    bool textFound = false;
    QString htmlText;
};

void visit(GMimeObject*, GMimeObject* object, gpointer data) {
    auto* w = static_cast<Walk*>(data);
    if (!GMIME_IS_PART(object))
        return;
    GMimePart* part = GMIME_PART(object);
    if (g_mime_part_is_attachment(part)) {
        const char* name = g_mime_part_get_filename(part);
        w->parsed->attachments.push_back({QString::fromUtf8(name ? name : ""), decoded(part)});
        return;
    }
    if (!GMIME_IS_TEXT_PART(object))
        return;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    const QString text = fromGlib(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
    if (g_mime_content_type_is_type(type, "text", "plain")) {
        if (!w->textFound) {
            w->parsed->text = text;
            w->textFound = true;
        }
    } else if (g_mime_content_type_is_type(type, "text", "html") && w->htmlText.isNull()) {
        w->htmlText = text;
    }
}

// An HTML body shown as its source text with the tags left out: never rendered, so
// nothing it refers to is ever fetched.
QString htmlAsText(const QString& html) {
    QString out;
    bool inTag = false;
    for (QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out.trimmed();
}

}  // namespace

Result buildMessage(const Message& message, const QString& from, QByteArray& mime) {
    initialiseOnce();
    Ref<GMimeMessage> msg(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(msg.get(), GMIME_ADDRESS_TYPE_FROM, nullptr, bareAddress(from).toUtf8().constData());
    for (const QString& a : message.to)
        g_mime_message_add_mailbox(msg.get(), GMIME_ADDRESS_TYPE_TO, nullptr, bareAddress(a).toUtf8().constData());
    for (const QString& a : message.cc)
        g_mime_message_add_mailbox(msg.get(), GMIME_ADDRESS_TYPE_CC, nullptr, bareAddress(a).toUtf8().constData());
    g_mime_message_set_subject(msg.get(), message.subject.toUtf8().constData(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(msg.get(), now);
    g_date_time_unref(now);
    const QString domain = bareAddress(from).section(u'@', 1);
    char* id = g_mime_utils_generate_message_id(domain.isEmpty() ? "localhost" : domain.toUtf8().constData());
    g_mime_message_set_message_id(msg.get(), id);
    g_free(id);

    Ref<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_text(body.get(), message.text.toUtf8().constData());
    g_mime_part_set_content_encoding(GMIME_PART(body.get()), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);

    if (message.attachments.isEmpty()) {
        g_mime_message_set_mime_part(msg.get(), GMIME_OBJECT(body.get()));
    } else {
        Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(body.get()));
        for (const QString& path : message.attachments) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return {AttachmentMissing, path + QStringLiteral(": ") + f.errorString()};
            const QByteArray data = f.readAll();
            if (f.error() != QFileDevice::NoError)
                return {AttachmentMissing, path + QStringLiteral(": ") + f.errorString()};
            Ref<GMimePart> part(g_mime_part_new_with_type("application", "octet-stream"));
            g_mime_part_set_filename(part.get(), QFileInfo(path).fileName().toUtf8().constData());
            Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), static_cast<size_t>(data.size())));
            Ref<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
            g_mime_part_set_content(part.get(), wrapper.get());
            g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
        }
        g_mime_message_set_mime_part(msg.get(), GMIME_OBJECT(mixed.get()));
    }

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    char* text = g_mime_object_to_string(GMIME_OBJECT(msg.get()), options);
    g_mime_format_options_free(options);
    mime = QByteArray(text);
    g_free(text);
    return {};
}

void parseHeaders(const QByteArray& headers, QString& fromName, QString& subject, QString* fromAddress) {
    initialiseOnce();
    fromName.clear();
    subject.clear();
    QByteArray block = headers;
    if (!block.endsWith("\r\n\r\n") && !block.endsWith("\n\n"))
        block += "\r\n\r\n";
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(block.constData(), static_cast<size_t>(block.size())));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    Ref<GMimeMessage> msg(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!msg)
        return;
    if (InternetAddressList* from = g_mime_message_get_from(msg.get()); from && internet_address_list_length(from) > 0) {
        InternetAddress* a = internet_address_list_get_address(from, 0);
        const char* name = internet_address_get_name(a);
        if (name && *name)
            fromName = QString::fromUtf8(name);
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            const QString address = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
            if (fromName.isEmpty())
                fromName = address;
            if (fromAddress)
                *fromAddress = address;
        }
    }
    const char* s = g_mime_message_get_subject(msg.get());
    subject = QString::fromUtf8(s ? s : "");
}

bool parseMessage(const QByteArray& mime, Parsed& parsed) {
    initialiseOnce();
    parsed = Parsed();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(mime.constData(), static_cast<size_t>(mime.size())));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    Ref<GMimeMessage> msg(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!msg)
        return false;
    const QStringList from = addresses(g_mime_message_get_from(msg.get()));
    parsed.from = from.isEmpty() ? QString() : from.first();
    parsed.to = addresses(g_mime_message_get_to(msg.get()));
    parsed.cc = addresses(g_mime_message_get_cc(msg.get()));
    const char* subject = g_mime_message_get_subject(msg.get());
    parsed.subject = QString::fromUtf8(subject ? subject : "");
    Walk walk{&parsed, false, QString()};
    g_mime_message_foreach(msg.get(), visit, &walk);
    if (!walk.textFound && !walk.htmlText.isNull())
        parsed.text = htmlAsText(walk.htmlText);
    parsed.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

}  // namespace mail
