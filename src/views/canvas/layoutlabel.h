#pragma once
// A part-name label on the canvas: one line of text, bordered so that it reads over any
// picture. The font texture is kept between frames and made again only when the text
// changes. GUI thread, the view's context current while drawing.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"
#include "model/part/fontdesc.h"

#include <QString>

class KvFontTexture;

class LayoutLabel {
public:
    LayoutLabel();
    ~LayoutLabel();
    LayoutLabel(const LayoutLabel&) = delete;
    LayoutLabel& operator=(const LayoutLabel&) = delete;

    // A text longer than 64 characters keeps its first 60 and "...".
    void SetText(const QString& text);
    void SetColorBorder(const KvTColor<float>& colour) { m_border = colour; }
    void SetColorText(const KvTColor<float>& colour) { m_text = colour; }
    // Left edge on pos, vertical centre on it, one texel a unit times scale.
    void Draw(KvVector2 screenSize, KvVector2 pos, float scale);

    const QString& text() const { return m_string; }
    bool isChanged() const { return m_changed; }
    const KvTColor<float>& colorBorder() const { return m_border; }
    const KvTColor<float>& colorText() const { return m_text; }
    const KvFontDesc& fontDesc() const { return m_font; }
    const KvFontTexture* texture() const { return m_texture; }

    // The border for a text colour: a quarter of it, or for dark text (every channel below
    // 0.5) the light opposite, with the text's alpha.
    static KvTColor<float> borderFor(const KvTColor<float>& text);

private:
    QString m_string;
    KvTColor<float> m_border;
    KvTColor<float> m_text;
    KvFontDesc m_font;
    bool m_changed = false;
    KvFontTexture* m_texture = nullptr;
};
