/*
 * Passes fixed-function and shader state on to OpenGL and, within a KvGlDrawRun, leaves out calls
 * that would set what is already set. The setters compare their arguments with the recorded state
 * and call GL only on a difference; outside a run they call it directly. The outermost run starts
 * with nothing known and ends by making the pending draw, settling owed state and syncing. Within
 * a run the active unit and unit 0's texture environment are only noted at first and reach GL in
 * sync(), so direct GL calls there need a sync() before them.
 */
#include <GL/glew.h>

#include "playback/opengl/glstatecache.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// The positions are the indices into caps_ and arrays_. Index 2 of kArrays is also written out as
// a number in clientState() and texCoordPointer(), so the order must stay.
constexpr unsigned kCaps[4] = {GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_STENCIL_TEST};
constexpr unsigned kArrays[3] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};

int arrayIndex(unsigned array)
{
    for (int i = 0; i < 3; ++i)
        if (kArrays[i] == array)
            return i;
    return -1;
}

// Texture matrix keys: the kind first, then the arguments as given.
constexpr float kIdentity = 0, kUv = 1, kScale = 2;
} // namespace

// One cache per thread, as a GL context is current per thread.
KvGlStateCache& KvGlState()
{
    thread_local KvGlStateCache cache;
    return cache;
}

// Only the outermost run forgets, because GL may have been changed outside; a nested run goes on
// with what is known. cached_ is fixed here so that the destructor undoes exactly what was done,
// even if caching() changes in between.
KvGlDrawRun::KvGlDrawRun() : cached_(KvGlState().caching())
{
    KvGlStateCache& cache = KvGlState();
    if (!cached_)
        return;
    if (cache.depth_++ == 0)
        cache.forget();
}

KvGlDrawRun::~KvGlDrawRun()
{
    KvGlStateCache& cache = KvGlState();
    if (!cached_)
        return;
    // Done while depth_ is still 1: the pending draw needs the state as recorded, and sync() must
    // send the noted unit and environment before forget() drops them.
    if (cache.depth_ == 1) {
        cache.drawPending();
        cache.settleOwed();
        cache.sync();
    }
    if (--cache.depth_ == 0)
        cache.forget();
}

void KvGlStateCache::forget()
{
    // The pending draw comes first, as it relies on the state about to be forgotten.
    drawPending();
    colourMask_ = Unknown;
    stencilFuncKnown_ = stencilOpKnown_ = false;
    std::fill_n(caps_, 4, Unknown);
    std::fill_n(arrays_, 3, Unknown);
    clientUnit_ = -1;
    std::fill_n(pointersKnown_, 3, false);
    program_ = -1;
    // These arrays may still be enabled in GL, so they move to attribMaybe_, and the next
    // useProgram() disables them.
    attribMaybe_ |= attribArrays_;
    attribArrays_ = 0;
    std::fill_n(attribPointers_, 32, nullptr);
    blendKnown_ = equationKnown_ = false;
    activeUnit_ = wantedUnit_ = -1;
    std::fill_n(textures_, kUnits, -1L);
    for (Matrix& m : matrices_)
        m.known = false;
    samplingCount_ = 0;
    envCount_ = 0;
    envColourKnown_ = envColourPending_ = envPending_ = false;
}

void KvGlStateCache::settleOwed()
{
    if (owed_)
        settle();
}

// Returns GL to plain fixed-function state on unit 0. Each unit is selected before the calls that
// act on it: activeTexture() before the matrix and texturing, clientActiveTexture() before the
// coordinate array. The closing sync() makes unit 0 really active even if the calls before it were
// left out.
void KvGlStateCache::settle()
{
    owed_ = false;
    useProgram(0);
    activeTexture(0);
    identityMatrix();
    enable(GL_TEXTURE_2D, false);
    blendEquation(GL_FUNC_ADD);
    clientActiveTexture(0);
    clientState(GL_TEXTURE_COORD_ARRAY, false);
    clientState(GL_COLOR_ARRAY, false);
    clientState(GL_VERTEX_ARRAY, false);
    sync();
}

KvGlStateCache::Tri* KvGlStateCache::cap_(unsigned cap)
{
    for (int i = 0; i < 4; ++i)
        if (kCaps[i] == cap)
            return &caps_[i];
    return nullptr;
}

void KvGlStateCache::enable(unsigned cap, bool on)
{
    Tri* known = running() ? cap_(cap) : nullptr;
    // Texturing is a state of the active unit; only unit 0's is kept.
    if (known && cap == GL_TEXTURE_2D && wantedUnit_ != 0) {
        // With the unit not known, the call may hit unit 0, so its record can no longer be
        // trusted.
        if (!unitKnown_())
            *known = Unknown;
        known = nullptr;
    }
    const Tri wanted = on ? On : Off;
    if (known && *known == wanted)
        return;
    // glEnable acts on the unit active in GL, which may lag behind wantedUnit_.
    if (cap == GL_TEXTURE_2D)
        sync();
    call_();
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
    if (known)
        *known = wanted;
}

void KvGlStateCache::drawPending()
{
    if (PendingDraw draw = pending_) {
        // Cleared before the call, so that a drawPending() reached from inside draw() finds
        // nothing and does not recurse.
        pending_ = nullptr;
        draw();
    }
}

void KvGlStateCache::colourMask(bool on)
{
    const Tri wanted = on ? On : Off;
    if (running() && colourMask_ == wanted)
        return;
    call_();
    const GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
    colourMask_ = running() ? wanted : Unknown;
}

void KvGlStateCache::stencilFunc(unsigned func, int ref, unsigned mask)
{
    // ref is cast only so the three values compare as one array; -1 becomes the same unsigned
    // value each time.
    const unsigned wanted[3] = {func, unsigned(ref), mask};
    if (running() && stencilFuncKnown_ && std::equal(wanted, wanted + 3, stencilFunc_))
        return;
    call_();
    glStencilFunc(func, ref, mask);
    std::copy_n(wanted, 3, stencilFunc_);
    stencilFuncKnown_ = running();
}

void KvGlStateCache::stencilOp(unsigned fail, unsigned depthFail, unsigned pass)
{
    const unsigned wanted[3] = {fail, depthFail, pass};
    if (running() && stencilOpKnown_ && std::equal(wanted, wanted + 3, stencilOp_))
        return;
    call_();
    glStencilOp(fail, depthFail, pass);
    std::copy_n(wanted, 3, stencilOp_);
    stencilOpKnown_ = running();
}

void KvGlStateCache::clientActiveTexture(unsigned unit)
{
    if (running() && clientUnit_ == int(unit))
        return;
    call_();
    glClientActiveTexture(GL_TEXTURE0 + unit);
    if (running())
        clientUnit_ = int(unit);
}

void KvGlStateCache::clientState(unsigned array, bool on)
{
    int i = running() ? arrayIndex(array) : -1;
    // Texture coordinates are a state of the client unit; only unit 0's is kept.
    if (i == 2 && clientUnit_ != 0) {
        // Another unit's array leaves unit 0's unchanged, but marking it unknown costs at most one
        // repeated call later.
        arrays_[2] = Unknown;
        i = -1;
    }
    const Tri wanted = on ? On : Off;
    if (i >= 0 && arrays_[i] == wanted)
        return;
    call_();
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    if (i >= 0)
        arrays_[i] = wanted;
}

// Whether a pointer call must be sent. Only address and size are compared, not the data: GL reads
// client arrays when drawing, so new values at the same address need no new call. With keep false
// the entry is marked unknown and the next call goes out.
bool KvGlStateCache::pointerChanges_(int array, int size, const void* pointer, bool keep)
{
    if (keep && pointersKnown_[array] && pointers_[array] == pointer &&
        pointerSizes_[array] == size)
        return false;
    call_();
    pointersKnown_[array] = keep;
    pointers_[array] = pointer;
    pointerSizes_[array] = size;
    return true;
}

void KvGlStateCache::vertexPointer(int size, const void* pointer)
{
    if (pointerChanges_(0, size, pointer, running()))
        glVertexPointer(size, GL_FLOAT, 0, pointer);
}

void KvGlStateCache::colorPointer(int size, const void* pointer)
{
    if (pointerChanges_(1, size, pointer, running()))
        glColorPointer(size, GL_FLOAT, 0, pointer);
}

void KvGlStateCache::texCoordPointer(int size, const void* pointer)
{
    // Texture coordinates are a state of the client unit; only unit 0's is kept.
    if (pointerChanges_(2, size, pointer, running() && clientUnit_ == 0))
        glTexCoordPointer(size, GL_FLOAT, 0, pointer);
}

void KvGlStateCache::useProgram(unsigned handle)
{
    if (running() && program_ == long(handle))
        return;
    // The arrays enabled for the program before are not this one's attributes.
    for (uint32_t left = attribArrays_ | attribMaybe_; left; left &= left - 1) {
        call_();
        glDisableVertexAttribArrayARB(static_cast<GLuint>(__builtin_ctz(left)));
    }
    attribArrays_ = attribMaybe_ = 0;
    std::fill_n(attribPointers_, 32, nullptr);
    call_();
    glUseProgramObjectARB(handle);
    // -1 stands for not known, since 0 is a valid value: no program.
    program_ = running() ? long(handle) : -1;
}

void KvGlStateCache::attribArray(int location, const float* pointer)
{
    // GL reports an attribute the program does not use as location -1.
    if (location < 0)
        return;
    // The mask has 32 bits, and a shift by 32 or more would be undefined. Higher locations get bit
    // 0, which leaves the masks alone, and are sent at every call.
    const bool kept = location < 32;
    const uint32_t bit = kept ? 1u << location : 0;
    if (!running() || !kept || attribPointers_[location] != pointer) {
        call_();
        glVertexAttribPointerARB(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, 0, pointer);
        if (kept)
            attribPointers_[location] = running() ? pointer : nullptr;
    }
    if (!running() || !kept || !(attribArrays_ & bit)) {
        call_();
        glEnableVertexAttribArrayARB(static_cast<GLuint>(location));
    }
    // Outside a run it is remembered too, so that the next program change disables it.
    attribArrays_ |= bit;
    attribMaybe_ &= ~bit;
}

void KvGlStateCache::blendFuncSeparate(unsigned src, unsigned dst, unsigned srcAlpha,
                                       unsigned dstAlpha)
{
    const unsigned wanted[4] = {src, dst, srcAlpha, dstAlpha};
    if (running() && blendKnown_ && std::equal(wanted, wanted + 4, blend_))
        return;
    call_();
    if (src == srcAlpha && dst == dstAlpha)
        glBlendFunc(src, dst);
    else
        glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
    std::copy_n(wanted, 4, blend_);
    blendKnown_ = running();
}

void KvGlStateCache::blendEquationSeparate(unsigned rgb, unsigned alpha)
{
    if (running() && equationKnown_ && equation_[0] == rgb && equation_[1] == alpha)
        return;
    call_();
    if (rgb == alpha)
        glBlendEquation(rgb);
    else
        glBlendEquationSeparate(rgb, alpha);
    equation_[0] = rgb;
    equation_[1] = alpha;
    equationKnown_ = running();
}

void KvGlStateCache::activeTexture(int unit)
{
    if (running()) {
        // Made active only when a call acts on it: Mesa revalidates after every change.
        wantedUnit_ = unit;
        return;
    }
    call_();
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

void KvGlStateCache::sync()
{
    if (!running())
        return;
    // Must come before the comparison: sending the environment may switch GL to unit 0, and the
    // code below then switches back to the wanted unit.
    flushEnv_();
    if (wantedUnit_ < 0 || activeUnit_ == wantedUnit_)
        return;
    count_();
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + wantedUnit_));
    activeUnit_ = wantedUnit_;
}

void KvGlStateCache::bindTexture(unsigned name)
{
    // Without a known unit there is no slot to index, so the bind is sent but not recorded.
    const bool keep = running() && unitKnown_();
    if (keep && textures_[wantedUnit_] == long(name))
        return;
    sync();
    call_();
    glBindTexture(GL_TEXTURE_2D, name);
    if (keep)
        textures_[wantedUnit_] = long(name);
}

// Filter and wrap belong to the texture object, not to the unit, so the record is kept by texture
// name and still holds when the texture is bound again.
void KvGlStateCache::textureSampling(int filter, int wrap)
{
    const bool keep = running() && unitKnown_() && textures_[wantedUnit_] >= 0;
    Sampling* known = nullptr;
    if (keep) {
        const auto name = static_cast<unsigned>(textures_[wantedUnit_]);
        Sampling* end = sampling_ + samplingCount_;
        known = std::find_if(sampling_, end, [name](const Sampling& s) { return s.name == name; });
        if (known != end && known->filter == filter && known->wrap == wrap)
            return;
        if (known == end) {
            // A frame with more textures than kept simply sets the others each time.
            known = samplingCount_ < int(std::size(sampling_)) ? &sampling_[samplingCount_++]
                                                               : nullptr;
        }
        if (known)
            *known = {name, filter, wrap};
    }
    sync();
    call_(4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void KvGlStateCache::texEnv(unsigned pname, int value)
{
    if (running() && wantedUnit_ == 0) {
        int i = 0;
        while (i < envCount_ && envs_[i].name != pname)
            ++i;
        if (i == envCount_ && envCount_ < kEnvs)
            envs_[envCount_++] = {pname, 0, value, false, false};
        if (i < envCount_) {
            Env& env = envs_[i];
            env.wanted = value;
            // Compared with what GL last got, not with the last wish: if A is set, then B and A
            // again before a sync, nothing is sent for this name. envPending_ may stay true;
            // flushEnv_() then finds no pending entry.
            env.pending = !env.known || env.set != value;
            envPending_ = envPending_ || env.pending;
            return;
        }
    }
    // Reached outside a run, on other units, or when envs_ is full.
    passEnv_();
    glTexEnvi(GL_TEXTURE_ENV, pname, value);
}

void KvGlStateCache::texEnvColour(const float colour[4])
{
    if (running() && wantedUnit_ == 0) {
        // Only noted here; envColour_ keeps the colour GL really has until flushEnv_() sends the
        // new one.
        std::copy_n(colour, 4, envColourWanted_);
        envColourPending_ =
            !envColourKnown_ || std::memcmp(envColour_, colour, sizeof envColour_) != 0;
        envPending_ = envPending_ || envColourPending_;
        return;
    }
    passEnv_();
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
}

void KvGlStateCache::passEnv_()
{
    // On a unit not known, unit 0's combiner may be what changes.
    if (running() && !unitKnown_()) {
        envCount_ = 0;
        envColourKnown_ = envColourPending_ = envPending_ = false;
    }
    sync();
    call_();
}

void KvGlStateCache::flushEnv_()
{
    if (!envPending_)
        return;
    envPending_ = false;
    // The notes are all for unit 0, so it must be active. activeUnit_ is updated so that sync()
    // can see the switch.
    if (activeUnit_ != 0) {
        count_();
        glActiveTexture(GL_TEXTURE0);
        activeUnit_ = 0;
    }
    for (int i = 0; i < envCount_; ++i) {
        Env& env = envs_[i];
        if (!env.pending)
            continue;
        count_();
        glTexEnvi(GL_TEXTURE_ENV, env.name, env.wanted);
        env.set = env.wanted;
        env.known = true;
        env.pending = false;
    }
    if (envColourPending_) {
        count_();
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColourWanted_);
        std::copy_n(envColourWanted_, 4, envColour_);
        envColourKnown_ = true;
        envColourPending_ = false;
    }
}

void KvGlStateCache::setMatrix_(const float key[8])
{
    const bool keep = running() && unitKnown_();
    // On a unit not known, the load could replace any recorded matrix, so all of them are dropped.
    if (running() && !keep)
        for (Matrix& m : matrices_)
            m.known = false;
    Matrix* known = keep ? &matrices_[wantedUnit_] : nullptr;
    // Compared bit for bit: the same arguments load the same matrix.
    if (known && known->known && std::memcmp(known->key, key, sizeof known->key) == 0)
        return;
    sync();
    if (wantedUnit_ == 0)
        count_();
    else
        call_();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // GL applies the last call first: the coordinate is moved by minus the centre, scaled,
    // rotated, then moved by (tx, ty). With scale 2, no rotation, and centre and translation 0.5,
    // u = 0.75 goes to 0.25, 0.5 and then 1.0.
    if (key[0] == kUv) {
        glTranslatef(key[1], key[2], 0);
        glRotatef(key[3], 0, 0, 1);
        glScalef(key[4], key[5], 0);
        glTranslatef(-key[6], -key[7], 0);
    } else if (key[0] == kScale) {
        glScalef(key[1], key[2], 1);
    }
    // Left on the modelview stack, so that later matrix calls do not change the texture matrix.
    glMatrixMode(GL_MODELVIEW);
    if (known) {
        std::memcpy(known->key, key, sizeof known->key);
        known->known = true;
    }
}

void KvGlStateCache::uvMatrix(float tx, float ty, float degrees, float sx, float sy, float cx,
                              float cy)
{
    const float key[8] = {kUv, tx, ty, degrees, sx, sy, cx, cy};
    setMatrix_(key);
}

void KvGlStateCache::scaleMatrix(float sx, float sy)
{
    // The places not given are zero, so comparing all 8 floats is well defined for the shorter
    // keys too.
    const float key[8] = {kScale, sx, sy};
    setMatrix_(key);
}

void KvGlStateCache::identityMatrix()
{
    const float key[8] = {kIdentity};
    setMatrix_(key);
}
