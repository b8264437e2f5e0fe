#include <GL/glew.h>

#include "playback/state/partgather.h"

#include "playback/opengl/glstatecache.h"
#include "playback/shader/openglshader.h"
#include "playback/shader/shadermng.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Per vertex: position 3, colour 4, texture coordinate 2, blend arguments 4, then the
// columns of the projection x model-view product and of the texture matrix.
constexpr int kPos = 0, kColour = 3, kUv = 7, kVarg = 9, kMvp = 13, kTex = 29, kFloats = 45;

struct Gathered {
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    int quads = 0;
    KvGatherCounts counts;
    unsigned texture = 0;
    float projection[16] = {};
    float kvArgs[16] = {}, args[16] = {}, params[8] = {};
    KVOpenGLProgramObject* program = nullptr;
    KVOpenGLProgramObject* plainProgram = nullptr;
};

Gathered& gathered()
{
    thread_local Gathered g;
    return g;
}

bool same(const float* a, const float* b, int n)
{
    return std::memcmp(a, b, sizeof(float) * size_t(n)) == 0;
}

// The bottom row is 0 0 0 1: Mesa then multiplies only the upper three rows.
bool affine(const float m[16])
{
    return m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
}

const char* const kMvpNames[4] = {"kvMvp0", "kvMvp1", "kvMvp2", "kvMvp3"};

// Whether the program is one of the current context: a context that shares nothing with the
// one the programs were built in (a view made after that one was gone) knows no such handle,
// or another program by it. Parts drawn alone there fall back as they always did.
bool usable(const KVOpenGLProgramObject& program)
{
    const GLhandleARB handle = program.handle();
    return glIsProgram(handle) && glGetAttribLocationARB(handle, kMvpNames[0]) >= 0;
}

const char* const kTexNames[4] = {"kvTex0", "kvTex1", "kvTex2", "kvTex3"};

void drawGathered()
{
    Gathered& g = gathered();
    if (g.quads == 0 || !g.program) {
        g.quads = 0;
        return;
    }
    // No mask drawn and no composite blending: the base text's steps for them would leave
    // the colour as it is, and cost a good part of a fragment on llvmpipe.
    const bool plain = g.kvArgs[1] < 0 && g.kvArgs[2] < 1;
    KVOpenGLProgramObject& program = plain && g.plainProgram ? *g.plainProgram : *g.program;
    if (&program == g.plainProgram)
        ++g.counts.plainDraws;
    const GLsizei stride = GLsizei(sizeof(float) * kFloats);
    const float* data = g.vertices.data();

    // Everything set here is put back: the cache keeps believing what it knew.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glUseProgramObjectARB(program.handle());
    program.setSampler("kvBuf1", 1);
    program.setSampler("kvBuf2", 2);
    program.setUniform("kvArgs", g.kvArgs, 16);
    program.setUniform("args", g.args, 16);
    program.setUniform("params", g.params, 8);

    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    // An enabled generic array 0 would stand for the vertex position.
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS_ARB, &attributes);
    for (GLint i = 0; i < attributes; ++i)
        glDisableVertexAttribArrayARB(GLuint(i));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, data + kPos);
    glColorPointer(4, GL_FLOAT, stride, data + kColour);
    glTexCoordPointer(2, GL_FLOAT, stride, data + kUv);
    auto attribute = [&](const char* name, int offset) {
        const int location = program.attributeLocation(name);
        if (location < 0)
            return;
        glVertexAttribPointerARB(GLuint(location), 4, GL_FLOAT, GL_FALSE, stride, data + offset);
        glEnableVertexAttribArrayARB(GLuint(location));
    };
    attribute("varg", kVarg);
    for (int c = 0; c < 4; ++c) {
        attribute(kMvpNames[c], kMvp + 4 * c);
        attribute(kTexNames[c], kTex + 4 * c);
    }
    // The strips' triangles as OpenGL makes them, in their order and with their vertices
    // in their order: (0 1 2) and (2 1 3).
    glDrawElements(GL_TRIANGLES, GLsizei(g.indices.size()), GL_UNSIGNED_INT, g.indices.data());
    ++g.counts.draws;
    g.counts.quads += unsigned(g.quads);
    glPopClientAttrib();
    glUseProgramObjectARB(GLhandleARB(current));

    g.quads = 0;
    g.vertices.clear();
    g.indices.clear();
}

} // namespace

void KvGlMatrixProduct(const float a[16], const float b[16], float out[16])
{
    // Mesa's matmul4 and matmul34, term by term from the left.
    auto A = [a](int r, int c) { return a[c * 4 + r]; };
    auto B = [b](int r, int c) { return b[c * 4 + r]; };
    float p[16];
    if (affine(a) && affine(b)) {
        for (int i = 0; i < 3; ++i) {
            const float ai0 = A(i, 0), ai1 = A(i, 1), ai2 = A(i, 2), ai3 = A(i, 3);
            p[0 * 4 + i] = ai0 * B(0, 0) + ai1 * B(1, 0) + ai2 * B(2, 0);
            p[1 * 4 + i] = ai0 * B(0, 1) + ai1 * B(1, 1) + ai2 * B(2, 1);
            p[2 * 4 + i] = ai0 * B(0, 2) + ai1 * B(1, 2) + ai2 * B(2, 2);
            p[3 * 4 + i] = ai0 * B(0, 3) + ai1 * B(1, 3) + ai2 * B(2, 3) + ai3;
        }
        p[3] = p[7] = p[11] = 0;
        p[15] = 1;
    } else {
        for (int i = 0; i < 4; ++i) {
            const float ai0 = A(i, 0), ai1 = A(i, 1), ai2 = A(i, 2), ai3 = A(i, 3);
            for (int j = 0; j < 4; ++j)
                p[j * 4 + i] = ai0 * B(0, j) + ai1 * B(1, j) + ai2 * B(2, j) + ai3 * B(3, j);
        }
    }
    std::copy_n(p, 16, out);
}

bool KvGatherQuad(const KvGatheredQuad& quad)
{
    Gathered& g = gathered();
    KvGlStateCache& gl = KvGlState();
    if (!KvGatherReady())
        return false;
    float projection[16], texture[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    if (g.quads > 0 &&
        (g.texture != quad.texture || !same(g.projection, projection, 16) ||
         !same(g.kvArgs, quad.kvArgs, 16) || !same(g.args, quad.args, 16) ||
         !same(g.params, quad.params, 8) || !gl.pending())) {
        gl.drawPending();
        drawGathered();
    }
    if (g.quads == 0) {
        g.texture = quad.texture;
        std::copy_n(projection, 16, g.projection);
        std::copy_n(quad.kvArgs, 16, g.kvArgs);
        std::copy_n(quad.args, 16, g.args);
        std::copy_n(quad.params, 8, g.params);
    }
    float mvp[16];
    KvGlMatrixProduct(projection, quad.modelView, mvp);
    const size_t at = g.vertices.size();
    g.vertices.resize(at + 4 * kFloats);
    float* out = g.vertices.data() + at;
    for (int v = 0; v < 4; ++v, out += kFloats) {
        std::copy_n(quad.vertices[v], 3, out + kPos);
        std::copy_n(quad.colours[v], 4, out + kColour);
        std::copy_n(quad.uvs[v], 2, out + kUv);
        std::copy_n(quad.vargs[v], 4, out + kVarg);
        std::copy_n(mvp, 16, out + kMvp);
        std::copy_n(texture, 16, out + kTex);
    }
    const auto first = GLuint(g.quads * 4);
    static constexpr GLuint kStrip[6] = {0, 1, 2, 2, 1, 3}, kQuad[6] = {0, 1, 3, 1, 2, 3};
    for (GLuint corner : quad.quadOrder ? kQuad : kStrip)
        g.indices.push_back(first + corner);
    ++g.quads;
    gl.pend(&drawGathered);
    return true;
}

bool KvGatherReady()
{
    Gathered& g = gathered();
    if (!g.program) {
        g.program = KvShaderMng::GetSelf()->GetDefaultGatherProgramObject();
        g.plainProgram = KvShaderMng::GetSelf()->GetDefaultGatherProgramObject(true);
    }
    // Asked once a run of gathered quads: those pending were gathered in this context.
    return g.program && (g.quads > 0 || usable(*g.program));
}

KvGatherCounts KvGatheredCounts()
{
    return gathered().counts;
}
