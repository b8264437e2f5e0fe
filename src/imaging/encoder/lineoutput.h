#pragma once
// A module-wide current image with line-output operations: the single-image counterparts
// of the decoders' output primitives. The encoders do not use them; whoever does sets up
// imagebuf, bufptr and the sizes first. Rows count from the top; a row outside the image
// raises 4 (a thrown int), sizes beyond the limits raise 7.

#include <cstdint>

namespace kvimglib {

using KVIMG_PROGRESS = int (*)(int percent); // non-zero cancels

extern int32_t x_size, y_size; // 1, 1
extern int32_t c_size;         // bit count, 0
extern int32_t p_size;         // palette entries, 0
extern int32_t linesize;       // row stride, 1
extern uint8_t* imagebuf;      // rows, bottom row first
extern uint8_t* bufptr;        // one row being assembled
extern uint8_t rgb_data[256][3];
extern uint8_t alpha_data[256];
extern uint8_t def_alpha; // 255
extern int32_t use_alpha;
extern uint8_t* alpha_buf; // alpha rows, bottom first, stride (x_size + 3) & ~3
extern uint8_t* alpha_ptr; // one alpha row being assembled
extern int32_t now_mode;   // 0: set_size stores the size; 1: it only checks it
extern KVIMG_PROGRESS progress_func;
extern int32_t err_code;
extern int32_t MAX_LOADABLE_WIDTH, MAX_LOADABLE_HEIGHT; // 4096 each
// The project's largest image file in bytes (73,400,320); no decoder consults it yet.
extern int64_t MAX_LOADABLE_FSIZE;

void set_size(int32_t width, int32_t height, int32_t bitCount, int32_t colours);
void init_rgb(int32_t bitCount);
void ext4_buf(const uint8_t* packed);
void put_nbyte(int32_t x, int32_t count, uint8_t value);
void put_line(int32_t y);
uint8_t* y_adr(int32_t y);
int32_t put_buf(int32_t x, int32_t y, int32_t length, int32_t rows, int32_t step, const uint8_t* source);
void set_alpha(int32_t flag);
void put_alpha_line(int32_t y);
uint8_t* alpha_y_adr(int32_t y);
void set_progress(KVIMG_PROGRESS callback);
// 1 when the callback asks to cancel, else 0.
int32_t do_progress(int32_t done, int32_t total);
void rdpos_set_skip(int32_t);
void set_byte_order(int32_t);
void set_eof_mode(int32_t);
int32_t rdpos_get();
int32_t rdfsize_get();

} // namespace kvimglib
