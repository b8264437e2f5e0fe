#include "edit/preview/preview.h"

#include "edit/preview/snippetfunctions.h"
#include "foundation/qtsupport/guistring.h"
#include "model/options/previewsettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <utility>

QString KvPreview::FileExtension;
QMimeType KvPreview::MimeType;
uint32_t KvPreview::IdPool = 0;

namespace {

QString fromPlugin(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

} // namespace

KvPreview::KvPreview(const QString& path, uint64_t sig) : m_id(genId()), m_path(path), m_sig(sig) {}

KvPreview::~KvPreview()
{
    delete std::exchange(m_object, nullptr);
    if (m_library.isLoaded())
        m_library.unload();
}

bool KvPreview::load()
{
    m_status = ErrorUnknown;
    if (!m_accept) {
        m_status = ErrorNoAccept;
        return false;
    }
    if (m_library.isLoaded()) {
        m_status = Ok;
        return false;
    }
    // Exactly the file that was accepted, and only while it is unchanged.
    const QString file = KvPreviewFunctions::libraryFile(m_path);
    if (m_acceptedLibSha256.isEmpty() || file.isEmpty() ||
        KvPreviewFunctions::librarySha256(m_path) != m_acceptedLibSha256) {
        m_status = ErrorNoAccept;
        return false;
    }
    m_library.setFileName(file);
    if (!m_library.load()) {
        m_status = ErrorLoadFailure;
        return false;
    }
    m_loaded = true;
    auto boot = reinterpret_cast<KvPreviewBootFunction>(m_library.resolve("Boot"));
    if (!boot) {
        m_library.unload();
        m_status = ErrorResolveFailure;
        return false;
    }
    m_object = boot(1);
    if (!m_object) {
        m_library.unload();
        m_status = ErrorBootFailure;
        return false;
    }
    m_product = fromPlugin(m_object->getProduct());
    m_auther = fromPlugin(m_object->getAuther());
    m_version = fromPlugin(m_object->getVersion());
    m_description = fromPlugin(m_object->getDescription());
    m_baseVersion = m_object->baseVersion;
    m_available = true;
    m_status = Ok;
    return true;
}

bool KvPreview::show() { return m_object && m_object->show(); }
bool KvPreview::hide() { return m_object && m_object->hide(); }

bool KvPreview::send(KvPreviewBase::Request request, void* data)
{
    return m_object && m_object->send(request, data);
}

bool KvPreview::receive(KvPreviewBase::Request request, void* data)
{
    return m_object && m_object->receive(request, data);
}

void KvPreview::setAccept(bool accept, const QString& libSha256)
{
    m_accept = accept;
    m_acceptedLibSha256 = accept ? libSha256 : QString();
}

QString KvPreview::fileExtension()
{
    if (FileExtension.isEmpty())
        FileExtension = QStringLiteral("???");
    return FileExtension;
}

QMimeType KvPreview::mimeType()
{
    if (!MimeType.isValid())
        MimeType = QMimeDatabase().mimeTypeForFileNameAndData(
            QStringLiteral("preview.") + fileExtension(), QByteArray(16, '\0'));
    return MimeType;
}

QString KvPreview::statusMessage(Status status)
{
    const char* id = "PreviewStatusUnknown";
    switch (status) {
    case Ok: id = "PreviewStatusOk"; break;
    case ErrorUnknown: id = "PreviewStatusErrorUnknown"; break;
    case ErrorUninitialized: id = "PreviewStatusErrorUninitialized"; break;
    case ErrorNoAccept: id = "PreviewStatusErrorNoAccept"; break;
    case ErrorLoadFailure: id = "PreviewStatusErrorLoadFailure"; break;
    case ErrorResolveFailure: id = "PreviewStatusErrorResolveFailure"; break;
    case ErrorBootFailure: id = "PreviewStatusErrorBootFailure"; break;
    }
    return QString::fromStdString(KvGUIStringArgs(id));
}

uint32_t KvPreview::genId() { return ++IdPool; }

uint64_t KvPreviewFunctions::calcSig(const QString& path, bool* ok)
{
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo::exists(clean) || QMimeDatabase().mimeTypeForFile(clean) != KvPreview::mimeType()) {
        if (ok)
            *ok = false;
        return 0;
    }
    QFile file(clean);
    bool read = false;
    const uint64_t sig = readSig(file, &read);
    if (ok)
        *ok = read;
    return read ? sig : 0;
}

uint64_t KvPreviewFunctions::readSig(QIODevice& device, bool* ok)
{
    return KvSnippetFunctions::readSig(device, ok);
}

QString KvPreviewFunctions::libraryFile(const QString& detectedPath)
{
    const QFileInfo detected(detectedPath);
    const QString name = detected.fileName().section(QLatin1Char('.'), 0, 0);
    if (name.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(detected.absolutePath()) + QLatin1Char('/');
    // The loader's order for an absolute name: as given first, then with "lib" and ".so".
    for (const QString& prefix : {QString(), QStringLiteral("lib")}) {
        if (!prefix.isEmpty() && name.startsWith(prefix))
            continue;
        for (const QString& suffix : {QString(), QStringLiteral(".so")}) {
            const QFileInfo candidate(folder + prefix + name + suffix);
            if (candidate.isFile())
                return candidate.absoluteFilePath();
        }
    }
    return QString();
}

QString KvPreviewFunctions::librarySha256(const QString& detectedPath)
{
    QFile file(libraryFile(detectedPath));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString KvPreviewFunctions::acceptedLibrarySha256(const KvPreviewSettings& settings,
                                                  const QString& path, uint64_t sig)
{
    const KvPreviewAcceptSettings* record = settings.findAccept(path.toStdString(), sig);
    if (!record || record->libSha256.empty())
        return QString();
    const QString wanted = QString::fromStdString(record->libSha256);
    return librarySha256(path) == wanted ? wanted : QString();
}
