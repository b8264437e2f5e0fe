/*
 * Keeps the registry of shader definitions and hands out their programs by id. Seek paths are
 * added first; LoadFromSeekPath then registers the information files found there and compiles what
 * was registered. Reload only sets a flag and asks for a run of the OpenGL work, where Update
 * drops everything and loads again. The default shader and its two gather variants live outside
 * the registry, are built on first use and survive a reload. Two maps are kept, one from id to
 * shader and one from name to id.
 */
#include "playback/shader/shadermng.h"

#include "playback/shader/openglshader.h"

#include "foundation/files/path.h"
#include "foundation/hooks/hookmanager.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/thread/criticalsection.h"

#include <QDebug>
#include <QDir>

#include <utility>

namespace {
constexpr const char* kInfoPattern = "*.kv-shaderinfo";
constexpr const char* kSystemPrefix = "system::";

// A built-in text, without the byte-order mark its file starts with: base texts are
// appended to other sources, where a mark would not compile.
QByteArray builtinText(const char* resource)
{
    return KvShader::loadSource(QString::fromLatin1(resource)).toUtf8();
}

// The pointer is borrowed: a KvShader keeps it and reads it at each Load, so the array must
// outlive the shader and stay unchanged.
const char* textOf(const QByteArray& bytes) { return bytes.constData(); }

bool sCreated = false;
} // namespace

// Resources of a static library are linked only when something names them.
static void initShaderResources() { Q_INIT_RESOURCE(playbackshaders); }

KvShaderMng* KvShaderMng::GetSelf()
{
    static KvShaderMng self;
    return &self;
}

bool KvShaderMng::IsCreated() { return sCreated; }

KvShaderMng::KvShaderMng()
{
    sCreated = true;
    // Must come before the builtinText calls, which read from these resources and would otherwise
    // give empty texts.
    initShaderResources();
    baseVertexText_ = builtinText(":/shader/shader-base-vs");
    baseFragmentText_ = builtinText(":/shader/shader-base-fs");
    // The base text is appended to a shader's source, so this define lands between the two and is
    // seen by the base text alone.
    basePlainFragmentText_ = "#define KV_NO_MASK_DRAW_OR_COMPOSITE 1\n" + baseFragmentText_;
    defaultVertexText_ = builtinText(":/shader/shader-default-vs");
    defaultFragmentText_ = builtinText(":/shader/shader-default-fs");

    defaultShader_ = new KvShader();
    defaultShader_->id = QStringLiteral("system::default");
    defaultShader_->name = QStringLiteral("default");
    defaultShader_->vertexSource = QString::fromUtf8(defaultVertexText_);
    defaultShader_->fragmentSource = QString::fromUtf8(defaultFragmentText_);
    defaultShader_->isSystem = true;
    defaultShader_->baseVertexText = textOf(baseVertexText_);
    defaultShader_->baseFragmentText = textOf(baseFragmentText_);
    // The sources above are texts, not paths; without this flag Load would try to open them as
    // files.
    defaultShader_->inlineSource = true;
}

KvShaderMng::~KvShaderMng()
{
    // Cleared first, so that IsCreated already answers false while the shaders are being deleted.
    sCreated = false;
    clearShaders_();
    defaultShader_->Clear();
    delete defaultShader_;
    for (KvShader* shader : {gatherShader_, gatherPlainShader_}) {
        if (shader) {
            shader->Clear();
            delete shader;
        }
    }
}

void KvShaderMng::clearShaders_()
{
    for (auto& [id, shader] : shaders_) {
        shader->Clear();
        delete shader;
    }
    shaders_.clear();
    shaderIds_.clear();
}

void KvShaderMng::AddSeekPath(const QString& folder, bool isSystem, bool recursive)
{
    seekPaths_.push_back(KvShaderSeekPath{folder, isSystem, recursive});
}

void KvShaderMng::ClearSeekPath() { seekPaths_.clear(); }

// Registers a definition without compiling it. The first one with a given id or name wins, so the
// order of the seek paths decides between duplicates; a later one is dropped, with a warning
// unless it is a system shader.
void KvShaderMng::AddShader(const QString& path, bool isSystem)
{
    KvShaderInfoFile file;
    if (!file.read(path))
        return;
    if (isSystem) {
        // The prefix keeps built-in and user entries apart: a system file with id "wave" becomes
        // "system::wave" and does not collide with a user's "wave".
        file.id = kSystemPrefix + file.id;
        file.name = kSystemPrefix + file.name;
    }
    const std::string nativePath = KvPath::convertSeparatorToNative(path.toStdString());
    if (shaders_.count(file.id)) {
        if (!isSystem)
            KvLogId(WRN, "WarningSameIdShaderExists", nativePath.c_str());
        return;
    }
    if (shaderIds_.count(file.name)) {
        if (!isSystem)
            KvLogId(WRN, "WarningSameNameShaderExists", nativePath.c_str());
        return;
    }
    auto* shader = new KvShader();
    shader->id = file.id;
    shader->name = file.name;
    shader->vertexSource = file.vertexSource;
    shader->fragmentSource = file.fragmentSource;
    shader->isSystem = isSystem;
    shader->baseVertexText = textOf(baseVertexText_);
    shader->baseFragmentText = textOf(baseFragmentText_);
    shader->info = file.info;
    shaders_[file.id] = shader;
    shaderIds_[file.name] = file.id;
}

// Adds to what is registered and then loads every entry, the ones already there included. Calling
// it twice without clearing therefore rebuilds the known shaders and meets their files again as
// duplicates; Update clears first.
void KvShaderMng::LoadFromSeekPath()
{
    qDebug() << "Load Shader *** ";
    for (const KvShaderSeekPath& seek : seekPaths_) {
        const auto files =
            KvPath::getFiles(seek.folder.toStdString(), kInfoPattern, false, seek.recursive);
        qDebug() << "Load Shader Path : " << seek.folder << " file count = " << files.count;
        KvLog(INF, "Load Shader Path : %s  file count = %d", seek.folder.toUtf8().constData(),
              static_cast<int>(files.count));
        for (const std::string& file : files.strings)
            AddShader(QString::fromStdString(file), seek.isSystem);
    }
    // Failed ids are gathered first and erased afterwards, as erasing inside the loop would
    // invalidate the iterator it stands on.
    std::vector<QString> failed;
    for (auto& [id, shader] : shaders_)
        if (shader->Load() != 0)
            failed.push_back(id);
    // The name stays registered: its id still answers while the program does not.
    for (const QString& id : failed) {
        KvShader* shader = shaders_[id];
        shader->Clear();
        delete shader;
        shaders_.erase(id);
    }
}

void KvShaderMng::Reload()
{
    KvCriticalSection scope;
    needUpdate_ = true;
    // The reload happens in the next run of the OpenGL work, which runs only when asked.
    KvHookManager::NeedUpdate(true);
}

// Deletes the shaders along with their programs, so pointers from GetProgramObject and GetInfo
// must not be kept across this call. Compiling needs the OpenGL context current.
void KvShaderMng::Update()
{
    if (!needUpdate_)
        return;
    clearShaders_();
    LoadFromSeekPath();
    needUpdate_ = false;
}

QString KvShaderMng::GetShaderIdFromName(const QString& name) const
{
    auto found = shaderIds_.find(name);
    return found == shaderIds_.end() ? QString() : found->second;
}

QString KvShaderMng::GetShaderName(const QString& id) const
{
    auto found = shaders_.find(id);
    return found == shaders_.end() ? QString() : found->second->name;
}

// Null for an unknown id and for a shader whose load failed, although GetShaderIdFromName still
// gives the id of the latter.
KVOpenGLProgramObject* KvShaderMng::GetProgramObject(const QString& id) const
{
    auto found = shaders_.find(id);
    return found == shaders_.end() ? nullptr : found->second->program;
}

const KvShaderInfo* KvShaderMng::GetInfo(const QString& id) const
{
    auto found = shaders_.find(id);
    return found == shaders_.end() ? nullptr : &found->second->info;
}

KVOpenGLProgramObject* KvShaderMng::GetDefaultProgramObject() const
{
    // Its compile waits for the first part drawn with it rather than the first context.
    if (defaultShader_ && !std::exchange(defaultBuilt_, true))
        defaultShader_->Load();
    return defaultShader_ ? defaultShader_->program : nullptr;
}

// Builds both gather variants on the first call and remembers the attempt, successful or not. The
// result is null when the variant asked for could not be built, and callers must be ready for
// that.
KVOpenGLProgramObject* KvShaderMng::GetDefaultGatherProgramObject(bool plain)
{
    if (!gatherTried_ && defaultShader_) {
        gatherTried_ = true;
        auto make = [this](const QString& name, const char* baseFragment) {
            auto* shader = new KvShader();
            shader->id = QStringLiteral("system::") + name;
            shader->name = name;
            shader->vertexSource = QString::fromUtf8(builtinText(":/shader/shader-default-gather-vs"));
            shader->fragmentSource = defaultShader_->fragmentSource;
            shader->isSystem = true;
            shader->baseVertexText = defaultShader_->baseVertexText;
            shader->baseFragmentText = baseFragment;
            shader->inlineSource = true;
            // hasError is asked as well, because a failed creation or attach is recorded there and
            // not in the result of Load.
            if (shader->Load() != 0 || !shader->program || shader->program->hasError()) {
                shader->Clear();
                delete shader;
                return static_cast<KvShader*>(nullptr);
            }
            return shader;
        };
        gatherShader_ = make(QStringLiteral("default-gather"), defaultShader_->baseFragmentText);
        // The plain variant is tried only after the first one was built, so a failure of the first
        // leaves both null.
        if (gatherShader_)
            gatherPlainShader_ = make(QStringLiteral("default-gather-plain"), textOf(basePlainFragmentText_));
    }
    KvShader* shader = plain ? gatherPlainShader_ : gatherShader_;
    return shader ? shader->program : nullptr;
}

const KvShaderInfo* KvShaderMng::GetDefaultInfo() const
{
    return defaultShader_ ? &defaultShader_->info : nullptr;
}

// Replaces the contents of names with those of the loaded shaders, system ones left out, and
// returns how many there are.
int KvShaderMng::GetLoadedShaderNameAll(std::vector<QString>& names) const
{
    names.clear();
    for (const auto& [id, shader] : shaders_)
        if (!shader->isSystem)
            names.push_back(shader->name);
    return static_cast<int>(names.size());
}

QString KvShaderInstalledFolder()
{
    // cleanPath folds the "..", so that "a/bin/../share" becomes "a/share".
    return QDir::cleanPath(
        QString::fromStdString(KvGetInstalledFilePath("../share/kelvora7/shader")));
}

QString KvShaderUserFolder()
{
    return QString::fromStdString(KvPath::combine(KvGetUserBaseDirectory(), "plugins/shaders"));
}
