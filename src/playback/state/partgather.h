#pragma once
// Parts of the plain kind (a cell quad with the default shader) drawn together: on
// llvmpipe the fixed cost of a draw call is most of a small part's cost. A part is gathered
// with the matrices OpenGL would have used for it, and the gathered parts are drawn with
// one call by the default shader's gathering variant, which does the same arithmetic on
// the same values: the pixels are those of drawing each part alone.
//
// What is gathered is drawn before any state changes: the state cache draws it before it
// lets a call through, and the part drawer before anything else it draws or sets. OpenGL
// thread only, in a draw run.

// One part's quad: its four vertices as a triangle strip, their colours, texture
// coordinates and shader blend arguments, the model-view matrix, and the uniforms of the
// default program.
struct KvGatheredQuad {
    const float (*vertices)[3];
    const float (*colours)[4];
    const float (*uvs)[2];
    const float (*vargs)[4];
    const float* modelView;
    unsigned texture;
    const float* kvArgs;  // 16
    const float* args;    // 16
    const float* params;  // 8
    // The vertices go round the quad as glBegin(GL_QUADS) takes them, whose triangles are
    // (0 1 3) and (1 2 3).
    bool quadOrder = false;
};

// Gathers the quad, drawing what was gathered first when it does not match. False when
// the gathering program is not there (the caller draws the part itself). The texture,
// blend, enables and the rest are those set now; the projection and unit 0's texture
// matrix are read from OpenGL (unit 0 must be the active one).
bool KvGatherQuad(const KvGatheredQuad& quad);
// Whether quads can be gathered in the current context: its program is one of it.
bool KvGatherReady();

// The draw calls of gathered quads, the quads they drew, and the calls made with the plain
// variant of the program (no mask drawn, no composite blending), since the program started
// (for tests and benchmarks).
struct KvGatherCounts {
    unsigned long long draws = 0, quads = 0, plainDraws = 0;
};
KvGatherCounts KvGatheredCounts();

// Mesa's product of two column-major matrices, a x b, in its order of operations (the one
// it gives the shader as gl_ModelViewProjectionMatrix).
void KvGlMatrixProduct(const float a[16], const float b[16], float out[16]);
