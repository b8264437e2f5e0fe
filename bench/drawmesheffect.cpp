// One frame of 1,000 mesh parts (64 vertices each, bound to 4 bones) and one frame of an effect
// with 10,000 live particles, each drawn into a 512 x 512 capture target, beside a plain loop
// doing the same vertex arithmetic (the 4-bone blend; each particle's matrix and quad) and one
// draw call of the result with the same texture. Every row includes the target's Begin and End
// (its clear and read-back); the effect row's median is printed beside its floor's. Runs on
// Mesa's software renderer under Xvfb with Qt's xcb platform and GLX.
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cellmodel.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"
#include "model/image/image.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluelinks.h"
#include "model/project/project.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/mesh/meshanimator.h"
#include "playback/mesh/meshpart.h"
#include "playback/opengl/openglfbo.h"
#include "playback/opengl/opengltexture.h"
#include "playback/playbackinstall.h"
#include "playback/state/animestate.h"

#include "benchgl.h"
#include "cellscene.h"

#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kSide = 512;
constexpr int kMeshes = 1000;
constexpr int kGrid = 8; // 8 x 8 = 64 vertices a mesh
constexpr int kBones = 4;
constexpr int kParticles = 10000;

// The median wall time of a row's frames, in ms.
double medianMs(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}
// The medians of the last runs of the effect row and of its floor (the runs Google Benchmark
// reports), printed side by side when the program ends.
struct EffectFigures {
    double frameMs = 0, floorMs = 0;
    ~EffectFigures()
    {
        if (frameMs > 0 && floorMs > 0)
            std::printf("effect frame of %d particles: median %.2f ms beside its plain-loop floor "
                        "%.2f ms: %.2f x (bound 2 x)\n",
                        kParticles, frameMs, floorMs, frameMs / floorMs);
    }
} effectFigures;

bool glReady()
{
    return benchgl::ready("bench_drawmesheffect");
}

// A project with one 64 x 64 texture whose map has a mesh cell (an 8 x 8 grid of points) and
// a sprite cell; kept for the whole process.
struct Textures {
    Textures()
    {
        KvInstallPlaybackHooks();
        KvInstallAnimePackLinks();
        KvInstallPartValueLinks();
        KvRegisterEffectElements();
        // Cell values resolve their cells through the cell maps.
        KvSetCellModel(KvGetCellMapModel());
        project = new KvProject(QDir::tempPath().toStdString() + "/kv_bench_drawmesheffect", "p");
        setCurrentKvProject(project);
        QImage picture(64, 64, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 120, 40, 255));
        const std::string path = QDir::tempPath().toStdString() + "/kv_bench_drawmesheffect.png";
        picture.save(QString::fromStdString(path));
        image = new KvImage;
        image->filePath = path;
        image->load();
        KvOpenGLTextureManager::instance()->run();
        map = new KvCellMap;
        map->filePath = "fx.kvce";
        map->setName("fx");
        map->setImage(image);

        mesh = kvbench::addMeshCell(map, 64, kGrid);

        dot = new KvCell;
        dot->setName("dot");
        dot->size = KvPoint2(8, 8);
        map->addCell(dot);
        dot->calcUvs();
        project->addResource(map);
        fbo.transparent = true;
        fbo.CreateFrameBuffer(0, 0, kSide, kSide, 0, 0);
    }
    unsigned textureName() const
    {
        const auto* texture = dynamic_cast<KvOpenGLTexture*>(image->getTexture());
        return texture ? texture->glTexName() : 0;
    }

    KvProject* project = nullptr;
    KvImage* image = nullptr;
    KvCellMap* map = nullptr;
    KvCell* mesh = nullptr;
    KvCell* dot = nullptr;
    KvOpenGLFBO fbo;
};

Textures& textures()
{
    static Textures* t = new Textures;
    return *t;
}

template <class T>
void key(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int time, const T& v)
{
    KvTAttrValue<T> value(v);
    animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, time, &value);
}

KvPart* addPart(KvAnimePack* pack, KvPart* parent, const std::string& name, KvPartType type)
{
    auto* part = new KvPart;
    part->setName(name);
    part->type = type;
    pack->model()->addPart(parent, part, KvNodeOffset::cbtm);
    return part;
}

// Under one joint: 4 bones that turn between frames 0 and 20, and 1,000 meshes on a grid over
// the target, each bound to all 4 bones at frame 0. The frame drawn is 10.
struct MeshScene {
    MeshScene()
    {
        Textures& t = textures();
        using K = KvAttributeKind;
        pack = new KvAnimePack;
        pack->setName("bench");
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        walk->settings.frameCount = 30;
        walk->settings.endFrame = 29;
        KvPart* joint = addPart(pack, nullptr, "joint", KvPartType::joint);
        key(walk, pack->model()->rootPart(), K::HIDE, 0, false);
        key(walk, joint, K::HIDE, 0, false);
        for (int b = 0; b < kBones; ++b) {
            KvPart* bone = addPart(pack, joint, "bone" + std::to_string(b), KvPartType::armature);
            key(walk, bone, K::HIDE, 0, false);
            key(walk, bone, K::POSX, 0, float((b % 2) * 256 - 128));
            key(walk, bone, K::POSY, 0, float((b / 2) * 256 - 128));
            key(walk, bone, K::ROTZ, 0, 0.0f);
            key(walk, bone, K::ROTZ, 20, 20.0f * float(b + 1));
        }
        for (int m = 0; m < kMeshes; ++m) {
            KvPart* part = addPart(pack, joint, "mesh" + std::to_string(m), KvPartType::mesh);
            key(walk, part, K::HIDE, 0, false);
            key(walk, part, K::CELL, 0, KvCellAnime(t.mesh));
            key(walk, part, K::POSX, 0, float((m * 37) % (kSide - 64) - (kSide - 64) / 2));
            key(walk, part, K::POSY, 0, float((m * 53) % (kSide - 64) - (kSide - 64) / 2));
        }
        state.initialize(walk);
        state.currentFrame = 0;
        state.update();
        state.meshAnimator->bindAll();
        state.currentFrame = 10;
        state.update();
    }
    KvAnimePack* pack = nullptr;
    KvAnimation* walk = nullptr;
    KvAnimeState state;
};

MeshScene& meshScene()
{
    static MeshScene* s = new MeshScene;
    return *s;
}

void BM_MeshFrame(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Textures& t = textures();
    MeshScene& s = meshScene();
    for (auto _ : state) {
        s.state.update();
        t.fbo.Begin();
        s.state.draw(1, false, false);
        t.fbo.End();
    }
    state.counters["drawCalls"] = s.state.drawCallCount;
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshes * kGrid * kGrid);
}
BENCHMARK(BM_MeshFrame)->Unit(benchmark::kMillisecond);

// The same blend of 4 bone matrices for every vertex of every mesh, then all triangles in one
// call with the mesh's texture coordinates.
void BM_MeshPlainLoop(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Textures& t = textures();
    MeshScene& s = meshScene();
    struct Vertex {
        const float* bone[kBones];
        float offset[kBones][3];
        float weight[kBones];
    };
    std::vector<Vertex> vertices;
    std::vector<float> uvs;
    std::vector<unsigned> indices;
    for (KvPartState* ps : s.state.meshAnimator->meshStateList) {
        if (!ps->meshPart)
            continue;
        const KvMeshPart& mesh = *ps->meshPart;
        const unsigned base = unsigned(vertices.size());
        for (int v = 0; v < mesh.vertexCount; ++v) {
            const StBoneWeight& w = mesh.boneWeights[size_t(v)];
            Vertex out{};
            for (int k = 0; k < kBones && k < w.count; ++k) {
                const auto* bone = static_cast<const KvPartState*>(w.boneSlots[size_t(k)].bone);
                if (!bone)
                    continue;
                out.bone[k] = bone->worldMatrix;
                out.offset[k][0] = w.boneSlots[size_t(k)].offset.x;
                out.offset[k][1] = w.boneSlots[size_t(k)].offset.y;
                out.offset[k][2] = w.boneSlots[size_t(k)].offset.z;
                out.weight[k] = float(w.boneSlots[size_t(k)].weight) * 0.01f;
            }
            vertices.push_back(out);
            uvs.push_back(mesh.uvs[2 * size_t(v)]);
            uvs.push_back(mesh.uvs[2 * size_t(v) + 1]);
        }
        for (uint16_t i : mesh.indices)
            indices.push_back(base + i);
    }
    std::vector<float> positions(vertices.size() * 3);
    for (auto _ : state) {
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vertex& v = vertices[i];
            float x = 0, y = 0, z = 0;
            for (int k = 0; k < kBones; ++k) {
                const float* m = v.bone[k];
                if (!m)
                    continue;
                const float* o = v.offset[k];
                x += (m[0] * o[0] + m[4] * o[1] + m[8] * o[2] + m[12]) * v.weight[k];
                y += (m[1] * o[0] + m[5] * o[1] + m[9] * o[2] + m[13]) * v.weight[k];
                z += (m[2] * o[0] + m[6] * o[1] + m[10] * o[2] + m[14]) * v.weight[k];
            }
            positions[3 * i] = x;
            positions[3 * i + 1] = y;
            positions[3 * i + 2] = z;
        }
        t.fbo.Begin();
        benchgl::drawTextured(t.textureName(), 3, positions.data(), uvs.data(), nullptr, [&] {
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
        });
        t.fbo.End();
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(vertices.size()));
}
BENCHMARK(BM_MeshPlainLoop)->Unit(benchmark::kMillisecond);

// Five emitters that each release their 2,000 particles at once and keep them alive (an
// emitter holds at most 4,096); frame 20.
constexpr int kEmittersOfEffect = 5;
struct EffectScene {
    EffectScene()
    {
        textures();
        // The model's default node tree needs the element records.
        model.resetToDefault();
        for (int k = 1; k < kEmittersOfEffect; ++k)
            KvEffectModelController::AddEmmiterNode(model.root());
        model.updateNodeList();
        for (KvEffectNode* node : model.nodeList()) {
            auto* basic = dynamic_cast<ParticleElementBasic*>(node->behavior()
                                                                  ? node->behavior()->getBasicData()
                                                                  : nullptr);
            if (!basic || node->typeName() != "Emitter")
                continue;
            node->behavior()->cellMapName = "fx.kvce";
            node->behavior()->cellName = "dot";
            basic->maximumParticle = kParticles / kEmittersOfEffect;
            basic->attimeCreate = kParticles / kEmittersOfEffect;
            basic->interval = 1;
            basic->lifetime = 1;
            basic->lifespan = VarianceValue<int>(100, 100);
            basic->speed = VarianceValue<float>(2, 8);
            basic->angleVariance = 360;
        }
        renderer.setSeed(7);
        renderer.setEffectData(&model);
        renderer.setFrame(20);
    }
    KvEffectModel model;
    KvEffectRenderV3 renderer;
};

EffectScene& effectScene()
{
    static EffectScene* s = new EffectScene;
    return *s;
}

void BM_EffectFrame(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Textures& t = textures();
    EffectScene& s = effectScene();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t.fbo.Begin();
        s.renderer.draw();
        t.fbo.End();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    effectFigures.frameMs = medianMs(frames);
    state.counters["sprites"] = s.renderer.getDrawCountThisDraw();
    state.SetItemsProcessed(int64_t(state.iterations()) * s.renderer.getDrawCountThisDraw());
}
BENCHMARK(BM_EffectFrame)->Unit(benchmark::kMillisecond);

// Each particle's matrix (translation, rotation, scale) applied to its quad's four corners,
// then every quad in one call: the arithmetic the sprite drawing does, without the per-sprite
// state changes. The particles stand where a fixed random walk puts them.
void BM_EffectPlainLoop(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Textures& t = textures();
    struct Particle {
        float x, y, rotation, scale;
    };
    std::vector<Particle> particles(kParticles);
    uint32_t r = 7573;
    auto next = [&r] {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 15;
        return float(r >> 9) / float(1 << 23);
    };
    for (Particle& p : particles)
        p = {next() * 400 - 200, next() * 400 - 200, next() * 6.283f, 0.5f + next()};
    std::vector<float> positions(size_t(kParticles) * 6 * 2), uvs(size_t(kParticles) * 6 * 2);
    std::vector<float> colours(size_t(kParticles) * 6 * 4, 1.0f);
    const float corners[6][2] = {{-4, 4}, {4, 4}, {4, -4}, {-4, 4}, {4, -4}, {-4, -4}};
    const float coords[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < particles.size(); ++i)
        for (int c = 0; c < 6; ++c) {
            uvs[(i * 6 + size_t(c)) * 2] = coords[c][0] * 8 / 64;
            uvs[(i * 6 + size_t(c)) * 2 + 1] = coords[c][1] * 8 / 64;
        }
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < particles.size(); ++i) {
            const Particle& p = particles[i];
            const float cs = std::cos(p.rotation) * p.scale, sn = std::sin(p.rotation) * p.scale;
            for (int c = 0; c < 6; ++c) {
                float* out = &positions[(i * 6 + size_t(c)) * 2];
                out[0] = p.x + cs * corners[c][0] - sn * corners[c][1];
                out[1] = p.y + sn * corners[c][0] + cs * corners[c][1];
            }
        }
        t.fbo.Begin();
        benchgl::drawTextured(t.textureName(), 2, positions.data(), uvs.data(), colours.data(),
                              [] { glDrawArrays(GL_TRIANGLES, 0, kParticles * 6); });
        t.fbo.End();
        benchmark::DoNotOptimize(positions.data());
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    effectFigures.floorMs = medianMs(frames);
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_EffectPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
