// The zip and OLE2 containers of the two workbook formats, through libgsf.
// glib's headers name a member "signals", which Qt defines as a keyword: they come first.
#include <gsf/gsf.h>

#include "platform/sheet/sheet_p.h"

#include <QIODevice>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace sheet::detail {
namespace {

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Owns one reference to a GObject.
template <typename T> struct Ref {
    explicit Ref(T* object) : p(object, &g_object_unref) {}
    T* get() const { return static_cast<T*>(p.get()); }
    explicit operator bool() const { return p != nullptr; }
    std::unique_ptr<void, void (*)(gpointer)> p;
};

QString takeError(GError* error, const QString& fallback) {
    if (!error)
        return fallback;
    QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

void writeAll(GsfOutput* output, const QByteArray& bytes) {
    if (!gsf_output_write(output, static_cast<size_t>(bytes.size()),
                          reinterpret_cast<const guint8*>(bytes.constData())))
        throw Error(QStringLiteral("No se pudo escribir el libro."));
}

QByteArray closeMemory(GsfOutput* memory) {
    // Closing a container closes the output under it.
    if (!gsf_output_is_closed(memory))
        gsf_output_close(memory);
    const auto size = gsf_output_size(memory);
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace

namespace {

// What a container says of a member's size is only a claim: a damaged or crafted file may claim
// gigabytes. Bytes are taken as they really come out, a block at a time, so what is held is what
// the file holds.
constexpr qint64 kBlock = 64 * 1024;
// Deflate cannot make more than about a thousand bytes out of one.
constexpr qint64 kMostInflatedPerByte = 1032;

Error damagedMember(const char* member) {
    return Error(QStringLiteral("No se pudo leer %1 del libro.").arg(QString::fromLatin1(member)),
                 Error::Reason::Damaged);
}

// A member of a zip archive, inflated as it is read.
class ZipMemberDevice : public QIODevice {
public:
    ZipMemberDevice(Ref<GsfInput> input, Ref<GsfInfile> archive, Ref<GsfInput> child)
        : input_(std::move(input)), archive_(std::move(archive)), child_(std::move(child)),
          size_(gsf_input_size(child_.get())) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return remaining() + QIODevice::bytesAvailable(); }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min(maxSize, remaining());
        if (n <= 0)
            return failed_ ? -1 : 0;
        if (!gsf_input_read(child_.get(), static_cast<size_t>(n), reinterpret_cast<guint8*>(data))) {
            failed_ = true;
            return -1;
        }
        read_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 remaining() const { return failed_ ? 0 : size_ - read_; }

    Ref<GsfInput> input_;
    Ref<GsfInfile> archive_;
    Ref<GsfInput> child_;
    qint64 size_;
    qint64 read_ = 0;
    bool failed_ = false;
};

// The whole of a stream, as many bytes as really come out of it.
QByteArray readAll(GsfInput* child, qint64 size, const char* name) {
    QByteArray bytes;
    while (bytes.size() < size) {
        const qint64 n = std::min(kBlock, size - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + n);
        if (!gsf_input_read(child, static_cast<size_t>(n), reinterpret_cast<guint8*>(bytes.data() + at)))
            throw damagedMember(name);
    }
    return bytes;
}

} // namespace

std::unique_ptr<QIODevice> zipMemberStream(const QByteArray& zip, const char* member, qint64 most) {
    initialise();
    Ref<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(zip.constData()), zip.size(), FALSE));
    GError* error = nullptr;
    Ref<GsfInfile> archive(gsf_infile_zip_new(input.get(), &error));
    if (!archive) {
        // The library's own words are for programmers; what matters is whether this was ever a
        // zip archive (every zip starts with a local file header) or one cut short.
        if (error)
            g_error_free(error);
        throw Error(QStringLiteral("No es un archivo zip."),
                    zip.startsWith("PK\x03\x04") ? Error::Reason::Damaged : Error::Reason::NotAWorkbook);
    }
    // A member in a folder is found one path element at a time.
    const QList<QByteArray> parts = QByteArray(member).split('/');
    std::vector<const char*> names;
    for (const QByteArray& part : parts)
        names.push_back(part.constData());
    names.push_back(nullptr);
    Ref<GsfInput> child(gsf_infile_child_by_aname(archive.get(), names.data()));
    if (!child)
        return nullptr;
    const qint64 size = gsf_input_size(child.get());
    // No more is ever read than the size the archive gives, so bounding it bounds the reading.
    if (size < 0 || size > kMostInflatedPerByte * zip.size() || size > most)
        throw damagedMember(member);
    return std::make_unique<ZipMemberDevice>(std::move(input), std::move(archive), std::move(child));
}

std::optional<QByteArray> zipMember(const QByteArray& zip, const char* member, qint64 most) {
    const std::unique_ptr<QIODevice> stream = zipMemberStream(zip, member, most);
    if (!stream)
        return std::nullopt;
    QByteArray bytes;
    char block[kBlock];
    for (qint64 n; (n = stream->read(block, kBlock)) > 0;)
        bytes.append(block, n);
    if (static_cast<ZipMemberDevice*>(stream.get())->failed())
        throw damagedMember(member);
    return bytes;
}

std::optional<QByteArray> compoundStream(const QByteArray& file, const char* stream) {
    initialise();
    Ref<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE));
    GError* error = nullptr;
    Ref<GsfInfile> compound(gsf_infile_msole_new(input.get(), &error));
    if (!compound) {
        if (error)
            g_error_free(error);
        // A compound file cut short still starts with its signature.
        throw Error(QStringLiteral("No es un documento compuesto."),
                    file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") ? Error::Reason::Damaged
                                                                       : Error::Reason::NotAWorkbook);
    }
    Ref<GsfInput> child(gsf_infile_child_by_name(compound.get(), stream));
    if (!child) {
        // The library passes over a directory entry it cannot trust (one claiming more bytes than
        // the file has) as if it were not there; the entry's name, in UTF-16, still is.
        QByteArray name;
        for (const char* c = stream; *c; ++c)
            name.append(*c).append('\0');
        if (file.contains(name))
            throw damagedMember(stream);
        return std::nullopt;
    }
    // A compound file stores its streams uncompressed: none is longer than the file.
    const qint64 size = gsf_input_size(child.get());
    if (size < 0 || size > file.size())
        throw damagedMember(stream);
    return readAll(child.get(), size, stream);
}

QByteArray buildZip(const std::vector<ZipMember>& members) {
    initialise();
    Ref<GsfOutput> memory(gsf_output_memory_new());
    {
        GError* error = nullptr;
        Ref<GsfOutfile> archive(gsf_outfile_zip_new(memory.get(), &error));
        if (!archive)
            throw Error(takeError(error, QStringLiteral("No se pudo crear el libro.")));
        for (const auto& member : members) {
            // Members named "folder/file" need their folder as a child of its own.
            QByteArray path(member.name);
            GsfOutfile* parent = archive.get();
            std::vector<Ref<GsfOutput>> folders;
            const qsizetype slash = path.indexOf('/');
            if (slash > 0) {
                folders.emplace_back(gsf_outfile_new_child(parent, path.left(slash).constData(), TRUE));
                parent = GSF_OUTFILE(folders.back().get());
                path = path.mid(slash + 1);
            }
            Ref<GsfOutput> child(
                gsf_outfile_new_child_full(parent, path.constData(), FALSE, "compression-level",
                                           member.stored ? GSF_ZIP_STORED : GSF_ZIP_DEFLATED, nullptr));
            if (!child)
                throw Error(QStringLiteral("No se pudo crear el libro."));
            writeAll(child.get(), member.bytes);
            gsf_output_close(child.get());
            for (auto& folder : folders)
                gsf_output_close(folder.get());
        }
        gsf_output_close(GSF_OUTPUT(archive.get()));
    }
    return closeMemory(memory.get());
}

QByteArray buildCompoundFile(const char* stream, const QByteArray& bytes) {
    initialise();
    Ref<GsfOutput> memory(gsf_output_memory_new());
    {
        Ref<GsfOutfile> compound(gsf_outfile_msole_new(memory.get()));
        if (!compound)
            throw Error(QStringLiteral("No se pudo crear el libro."));
        Ref<GsfOutput> child(gsf_outfile_new_child(compound.get(), stream, FALSE));
        writeAll(child.get(), bytes);
        gsf_output_close(child.get());
        gsf_output_close(GSF_OUTPUT(compound.get()));
    }
    return closeMemory(memory.get());
}

} // namespace sheet::detail
