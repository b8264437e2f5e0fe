#pragma once
// The settings of the PSD import: the switches handed to the outside converter, the input
// file, the output folder and name, and whether overwriting is confirmed first.

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

struct ImportPsdOption {
    std::string inputPath;
    std::string outputpath;
    std::string outputname;
    bool out_kvpj = false;
    bool out_kvae = false;
    bool overwrite = false;
    bool overwrite_kvae = false;
    // 0: the smallest power of two that fits.
    int texture_width = 0;
    int texture_height = 0;
    // "rectmax", "wmax", "hmax" or "none"; other texts are passed on unchanged.
    std::string sortmode = "rectmax";
    int pack_padding = 1;
    int pading_shape = 2;
    int padding_innner = 0;
    bool use_oldpivot = false;
    bool use_layer_pivot = false;
    int padding_border = 4;
    bool use_layer_root = false;
    bool add_null = false;
    int add_priority = 10;
    // 0 the editor's default canvas size, 1 the size of the layer images.
    int canvas_size = 0;
    bool queryOverwriteFile = true;

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const ImportPsdOption&) const = default;
};
