#pragma once
// The registry of shaders that parts can be drawn with: the built-in default shader
// (always there, never listed) and the shaders of the information files found in the
// search folders. The first file met with an id or a display name wins. GUI thread; the
// calls that build programs need the OpenGL context current.
//
//   KvShaderMng* mng = KvShaderMng::GetSelf();          // compiles the default shader
//   mng->ClearSeekPath();
//   mng->AddSeekPath(KvShaderInstalledFolder(), false, true);
//   mng->AddSeekPath(KvShaderUserFolder(), false, true);
//   mng->LoadFromSeekPath();
//   ...
//   mng->Reload();      // from a dialog; the next paint's Update rebuilds

#include "playback/shader/shader.h"

#include <QString>

#include <map>
#include <vector>

class KVOpenGLProgramObject;

struct KvShaderSeekPath {
    QString folder;
    bool isSystem = false;
    bool recursive = false;
};

class KvShaderMng {
public:
    static KvShaderMng* GetSelf();
    // Whether GetSelf has made the registry: callers without a current context ask first.
    static bool IsCreated();

    KvShaderMng(const KvShaderMng&) = delete;
    KvShaderMng& operator=(const KvShaderMng&) = delete;
    ~KvShaderMng();

    void AddSeekPath(const QString& folder, bool isSystem, bool recursive);
    void ClearSeekPath();
    const std::vector<KvShaderSeekPath>& seekPaths() const { return seekPaths_; }
    // Registers the files of every folder, then builds every registered shader and drops
    // those that do not link.
    void LoadFromSeekPath();
    // Reads one information file and registers it, unbuilt.
    void AddShader(const QString& path, bool isSystem);

    bool IsNeedUpdate() const { return needUpdate_; }
    void Reload();
    // Rebuilds the registry when a reload was asked for.
    void Update();

    QString GetShaderIdFromName(const QString& name) const;
    QString GetShaderName(const QString& id) const;
    KVOpenGLProgramObject* GetProgramObject(const QString& id) const;
    const KvShaderInfo* GetInfo(const QString& id) const;
    // Built at its first call, in the caller's current context.
    KVOpenGLProgramObject* GetDefaultProgramObject() const;
    const KvShaderInfo* GetDefaultInfo() const;
    // The default shader for parts drawn together: its matrices come with each vertex
    // (attributes kvMvp0..3 and kvTex0..3, the columns). Plain: its variant for
    // parts that draw no mask and blend with no composite mode, whose base text leaves
    // those steps out. Both built at the first call; null when it does not link.
    KVOpenGLProgramObject* GetDefaultGatherProgramObject(bool plain = false);
    // The names of the listed (non-system) shaders in ascending order of their ids.
    int GetLoadedShaderNameAll(std::vector<QString>& names) const;

    // The base texts every definition is assembled with, NUL-terminated UTF-8.
    const char* baseVertexText() const { return baseVertexText_.constData(); }
    const char* baseFragmentText() const { return baseFragmentText_.constData(); }

private:
    KvShaderMng();
    void clearShaders_();

    QByteArray baseVertexText_;
    QByteArray baseFragmentText_;
    QByteArray basePlainFragmentText_;
    QByteArray defaultVertexText_;
    QByteArray defaultFragmentText_;
    KvShader* defaultShader_ = nullptr;
    mutable bool defaultBuilt_ = false;
    KvShader* gatherShader_ = nullptr;
    KvShader* gatherPlainShader_ = nullptr;
    bool gatherTried_ = false;
    bool needUpdate_ = false;
    std::vector<KvShaderSeekPath> seekPaths_;
    std::map<QString, KvShader*> shaders_;
    std::map<QString, QString> shaderIds_;
};

// The installed program's shader folder, "../share/kelvora7/shader" beside bin/.
QString KvShaderInstalledFolder();
// "plugins/shaders" in the user base folder.
QString KvShaderUserFolder();
