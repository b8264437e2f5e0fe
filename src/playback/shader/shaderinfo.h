#pragma once
// A shader information file ("*.kv-shaderinfo"): the shader's id and display name, its
// two GLSL source files, and up to eight parameters and two map slots that the shader
// value dialog offers. UTF-8 "key: value" lines (see KvParamParser), for example
//
//   id: com.example.wave
//   name: Wave
//   name-ja: 波
//   vs: wave.vs
//   fs: wave.fs
//   p1enable: 1
//   p1name: Amplitude
//   p1min: 0
//   p1max: 10
//   p1def: 2
//   m1enable: true
//   m1name: Noise

#include <QString>

#include <array>
#include <string>

struct KvShaderInfo {
    static constexpr int kParams = 8;
    static constexpr int kMaps = 2;

    std::array<bool, kParams> paramEnable{};
    std::array<std::string, kParams> paramName{};
    std::array<float, kParams> paramMin{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<float, kParams> paramMax{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<float, kParams> paramDefault{};
    std::array<bool, kMaps> mapEnable{};
    std::array<std::string, kMaps> mapName{};
};

// What one information file declares.
struct KvShaderInfoFile {
    QString id;
    QString name;
    // Resolved against the file's folder.
    QString vertexSource;
    QString fragmentSource;
    KvShaderInfo info;

    // Reads the file under the current "language" option. False, silently, when the file
    // cannot be read or lacks its id, name, vs or fs.
    bool read(const QString& path);
};
