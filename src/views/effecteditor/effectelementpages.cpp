/*
 * A static table drives the element pages: each control row holds a caption, limits, defaults and
 * two function pointers, made from templates on a member pointer, that carry a field to and from
 * doubles. The page constructor builds one slider per row in row order, so an index means the same
 * control in the table, in m_controls and in the changed signal. applyElement brings the element's
 * values into the sliders. A finished edit leaves the page as changed, and the page's own handlers
 * do not touch the element; the receiver stores the edit through writeControl. m_updating keeps
 * values set by the page itself from going out as edits.
 */
#include "views/effecteditor/effectelementpages.h"

#include "foundation/qtsupport/guistring.h"
#include "gui/widgets/colorbutton.h"
#include "model/effect/effectelements.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

using Element = KvEffectElementBase;

// The downcast is unchecked, here and in the other accessors: the element must be of the kind E
// that the table row was written for. The variance's mode is not looked at, so both ends are
// reported whatever it holds.
template <class E, class T, T E::*M>
void readRange(const Element& e, double* l, double* r)
{
    const T& v = static_cast<const E&>(e).*M;
    *l = v.value, *r = v.subvalue;
}

// Each write also sets mode to 1, even when both ends are equal, so an edit through a page does
// not leave the earlier mode in place.
template <class E, VarianceValue<float> E::*M>
void writeFloatRange(Element& e, double l, double r)
{
    VarianceValue<float>& v = static_cast<E&>(e).*M;
    v.value = static_cast<float>(l), v.subvalue = static_cast<float>(r), v.mode = 1;
}

template <class E, VarianceValue<int> E::*M>
void writeIntRange(Element& e, double l, double r)
{
    VarianceValue<int>& v = static_cast<E&>(e).*M;
    // Both ends are cut toward zero, so 29.9 is stored as 29.
    v.value = static_cast<int>(l), v.subvalue = static_cast<int>(r), v.mode = 1;
}

// Both outputs get the same number. applyElement hands only the left one to a single slider.
template <class E, class T, T E::*M>
void readValue(const Element& e, double* l, double* r)
{
    *l = *r = static_cast<double>(static_cast<const E&>(e).*M);
}

// The right value is ignored; for a single slider the page sends the same number twice.
template <class E, class T, T E::*M>
void writeValue(Element& e, double l, double)
{
    // Integer fields take the value cut toward zero, float ones narrowed.
    static_cast<E&>(e).*M = static_cast<T>(l);
}

// Y is chosen at compile time, so two rows can share one vector field, one for each axis.
template <class E, KvVector2 E::*M, bool Y>
void readAxis(const Element& e, double* l, double* r)
{
    const KvVector2& v = static_cast<const E&>(e).*M;
    *l = *r = Y ? v.y : v.x;
}

template <class E, KvVector2 E::*M, bool Y>
void writeAxis(Element& e, double l, double)
{
    // Only the chosen component is written; an edit of the x row leaves y as it was.
    KvVector2& v = static_cast<E&>(e).*M;
    (Y ? v.y : v.x) = static_cast<float>(l);
}

// Returns a reference so that the same helper serves reading and writing. An index other than 0, 1
// or 2 gives alpha.
unsigned char& channel(KvTColor<unsigned char>& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

template <class E, int C>
void readChannel(const Element& e, double* l, double* r)
{
    // A copy, because channel() needs a colour it could modify and the element is const here.
    KvColorVariance v = static_cast<const E&>(e).color;
    *l = channel(v.value, C), *r = channel(v.subvalue, C);
}

template <class E, int C>
void writeChannel(Element& e, double l, double r)
{
    KvColorVariance& v = static_cast<E&>(e).color;
    // Going through int first makes the narrowing well defined: 256 would wrap to 0. The 0 to 255
    // limits in colourControls keep the sliders out of that case.
    channel(v.value, C) = static_cast<unsigned char>(static_cast<int>(l));
    channel(v.subvalue, C) = static_cast<unsigned char>(static_cast<int>(r));
    v.mode = 1;
}

// A one-value row with valueType 1. The single default fills both left and right, and the
// constructor reads only left for such a row.
template <class E, float E::*M>
KvElementControlSpec decimal(const char* caption, double min, double max, double value)
{
    return {caption, false, 1, min, max, value, value, &readValue<E, float, M>, &writeValue<E, float, M>};
}

template <class E, int E::*M>
KvElementControlSpec integer(const char* caption, double min, double max, double value)
{
    return {caption, false, 0, min, max, value, value, &readValue<E, int, M>, &writeValue<E, int, M>};
}

// A two-ended row whose defaults are given separately; the fade row, for instance, starts at 25
// and 75.
template <class E, VarianceValue<float> E::*M>
KvElementControlSpec floatRange(const char* caption, double min, double max, double left, double right)
{
    return {caption, true, 1, min, max, left, right, &readRange<E, VarianceValue<float>, M>,
            &writeFloatRange<E, M>};
}

template <class E>
std::vector<KvElementControlSpec> colourControls()
{
    // The order red, green, blue, alpha is fixed: the constructor passes the row index on as the
    // colour type, and updateSample_ reads controls 0 to 3 as those channels. The defaults give
    // opaque white at both ends.
    return {{"EffectEditerColorRedText", true, 0, 0, 255, 255, 255, &readChannel<E, 0>, &writeChannel<E, 0>},
            {"EffectEditerColorGreenText", true, 0, 0, 255, 255, 255, &readChannel<E, 1>, &writeChannel<E, 1>},
            {"EffectEditerColorBlueText", true, 0, 0, 255, 255, 255, &readChannel<E, 2>, &writeChannel<E, 2>},
            {"EffectEditerColorAlphaText", true, 0, 0, 255, 255, 255, &readChannel<E, 3>, &writeChannel<E, 3>}};
}

// The rows are typed on KvSizeElementOf<E>, so their accessors cast the element to that type and
// not to E itself.
template <class E>
std::vector<KvElementControlSpec> sizeControls()
{
    using S = KvSizeElementOf<E>;
    return {floatRange<S, &S::sizeX>("EffectFunctionAttr_SizeX", 0, 16, 1, 1),
            floatRange<S, &S::sizeY>("EffectFunctionAttr_SizeY", 0, 16, 1, 1),
            floatRange<S, &S::scaleFactor>("EffectFunctionAttr_ScaleFactor", 0, 16, 1, 1)};
}

// The position of a row is its identity: the changed signal and writeControl carry only the index,
// so moving a row alters what that index means to callers. In Gravity, index 1 is the y axis with
// a default of -3, and writeControl with 1 and -5.5 sets gravity.y to -5.5 and leaves x alone.
std::vector<KvElementPageSpec> buildSpecs()
{
    using B = ParticleElementBasic;
    using PG = ParticlePointGravity;
    using G = ParticleElementGravity;
    // Each entry gives the lookup key, the object name of the page, the colour flag and the rows.
    // The flag goes with colourControls, because the swatches need its four range rows. An entry
    // may have no rows at all, as InfiniteEmit does; its page is then empty and writeControl
    // refuses whatever index it is given.
    return {
        {"Basic", "EffectEditorPageBasic", false,
         {integer<B, &B::priority>("EffectFunctionAttr_Priority", 0, 128, 64),
          integer<B, &B::maximumParticle>("EffectFunctionAttr_MaximumParticle", 0, 500, 20),
          integer<B, &B::attimeCreate>("EffectFunctionAttr_attimecreateParticle", 1, 100, 1),
          integer<B, &B::interval>("EffectFunctionAttr_interval", 1, 200, 1),
          integer<B, &B::lifetime>("EffectFunctionAttr_Emitterlifetime", 1, 180, 30),
          floatRange<B, &B::speed>("EffectFunctionAttr_Initialvelocity", 0, 1000, 5, 5),
          {"EffectFunctionAttr_ParticleLife", true, 0, 1, 180, 30, 30, &readRange<B, VarianceValue<int>, &B::lifespan>,
           &writeIntRange<B, &B::lifespan>},
          decimal<B, &B::angle>("EffectFunctionAttr_Angle", 0, 360, 0),
          decimal<B, &B::angleVariance>("EffectFunctionAttr_AngleVariance", 0, 360, 45)}},
        {"OverWriteSeed", "EffectEditorPageOverWriteSeed", false,
         {integer<ParticleElementRndSeedChange, &ParticleElementRndSeedChange::seed>("EffectFunctionAttr_Seed", 0,
                                                                                     32768, 0)}},
        {"Delay", "EffectEditorPageDelay", false,
         {integer<ParticleElementDelay, &ParticleElementDelay::delayTime>("EffectFunctionAttr_DelayTime", 0, 100, 0)}},
        {"Gravity", "EffectEditorPageGravity", false,
         {{"EffectFunctionAttr_GravityX", false, 1, -30, 30, 0, 0, &readAxis<G, &G::gravity, false>,
           &writeAxis<G, &G::gravity, false>},
          {"EffectFunctionAttr_GravityY", false, 1, -30, 30, -3, -3, &readAxis<G, &G::gravity, true>,
           &writeAxis<G, &G::gravity, true>}}},
        {"init_position", "EffectEditorPageInitPosition", false,
         {floatRange<ParticleElementPosition, &ParticleElementPosition::offsetX>("EffectFunctionAttr_OffsetX", -1000,
                                                                                 1000, 0, 0),
          floatRange<ParticleElementPosition, &ParticleElementPosition::offsetY>("EffectFunctionAttr_OffsetY", -1000,
                                                                                 1000, 0, 0)}},
        {"trans_speed", "EffectEditorPageTransSpeed", false,
         {floatRange<ParticleElementTransSpeed, &ParticleElementTransSpeed::speed>("EffectFunctionAttr_Speed", -100,
                                                                                   100, 0, 0)}},
        {"init_rotation", "EffectEditorPageInitRotation", false,
         {floatRange<ParticleElementRotation, &ParticleElementRotation::rotation>("EffectFunctionAttr_Rotation_init",
                                                                                  -360, 360, 0, 0),
          floatRange<ParticleElementRotation, &ParticleElementRotation::rotationAdd>(
              "EffectFunctionAttr_Rotation_add", -360, 360, 0, 0)}},
        {"trans_rotation", "EffectEditorPageTransRotation", false,
         {decimal<ParticleElementRotationTrans, &ParticleElementRotationTrans::rotationFactor>(
              "EffectFunctionAttr_Rotation_factor", -10, 10, 0),
          decimal<ParticleElementRotationTrans, &ParticleElementRotationTrans::endLifeTimePer>(
              "EffectFunctionAttr_Rotation_EndTime", 0, 100, 75)}},
        {"add_tangentiala", "EffectEditorPageAddTangentiala", false,
         {floatRange<ParticleElementTangentialAcceleration, &ParticleElementTangentialAcceleration::acceleration>(
             "EffectFunctionAttr_Acceleration", -100, 100, 0, 0)}},
        {"add_pointgravity", "EffectEditorPageAddPointGravity", false,
         {{"EffectFunctionAttr_GravityPointX", false, 1, -1000, 1000, 0, 0, &readAxis<PG, &PG::position, false>,
           &writeAxis<PG, &PG::position, false>},
          {"EffectFunctionAttr_GravityPointY", false, 1, -1000, 1000, 0, 0, &readAxis<PG, &PG::position, true>,
           &writeAxis<PG, &PG::position, true>},
          decimal<PG, &PG::power>("EffectFunctionAttr_Power", -100, 100, 0)}},
        {"init_vertexcolor", "EffectEditorPageInitVertexColor", true, colourControls<ParticleElementInitColor>()},
        {"trans_vertexcolor", "EffectEditorPageTransVertexColor", true, colourControls<ParticleElementTransColor>()},
        {"init_size", "EffectEditorPageInitSize", false, sizeControls<ParticleElementSize>()},
        {"trans_size", "EffectEditorPageTransSize", false, sizeControls<ParticleElementTransSize>()},
        {"trans_colorfade", "EffectEditorPageTransColorFade", false,
         {floatRange<ParticleElementAlphaFade, &ParticleElementAlphaFade::disprange>("EffectFunctionAttr_disprange", 0,
                                                                                     100, 25, 75)}},
        {"TurnToDirection", "EffectEditorPageTurnToDirection", false,
         {decimal<ParticleTurnToDirectionEnabled, &ParticleTurnToDirectionEnabled::rotation>(
             "EffectFunctionAttr_Rotation_init", 0, 360, 0)}},
        {"InfiniteEmit", "EffectEditorPageInfiniteEmit", false, {}},
    };
}

QString ui(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

} // namespace

const std::vector<KvElementPageSpec>& KvElementPageSpecs()
{
    // Built on the first call and not changed afterwards, so references and pointers into it stay
    // valid. Pages rely on that, since they hold their spec by reference.
    static const std::vector<KvElementPageSpec> specs = buildSpecs();
    return specs;
}

const KvElementPageSpec* KvFindElementPageSpec(const std::string& key)
{
    // key is a std::string, so this compares text and not pointers. The first match wins, which
    // means keys must be unique. The result points into the shared table and is not the caller's
    // to free.
    for (const KvElementPageSpec& spec : KvElementPageSpecs())
        if (key == spec.key)
            return &spec;
    return nullptr;
}

// spec is kept as a reference and has to outlive the page. Entries of KvElementPageSpecs do; a
// temporary would not.
EffectEditorPageElement::EffectEditorPageElement(const KvElementPageSpec& spec, QWidget* parent)
    : QWidget(parent), m_spec(spec)
{
    // Set before any slider exists, because the page registers itself as event handler before it
    // sets the defaults, and those must not go out as edits.
    m_updating = true;
    // The pages share one C++ class, so the object name from the table is what tells them apart.
    setObjectName(QString::fromLatin1(spec.className));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A new QSizePolicy starts with height-for-width off, so the widget's present setting is
    // carried over before the policy is replaced.
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
    if (spec.colour) {
        auto* row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("horizontalLayout"));
        row->setSpacing(4);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("label"));
        m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(m_label);
        // Loops over the addresses of the two members, so each new swatch is stored in its own
        // pointer. On other pages both stay null.
        for (KvColorSample** sample : {&m_sampleMin, &m_sampleMax}) {
            *sample = new KvColorSample(this);
            (*sample)->setFixedSize(24, 24);
            (*sample)->setFrameShape(QFrame::StyledPanel);
            (*sample)->setFrameShadow(QFrame::Raised);
            row->addWidget(*sample);
        }
        m_sampleMin->setObjectName(QStringLiteral("colorSampleMin"));
        m_sampleMax->setObjectName(QStringLiteral("colorSampleMax"));
        row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addLayout(row);
        m_label->setText(ui("color"));
    }
    for (size_t i = 0; i < spec.controls.size(); ++i) {
        const KvElementControlSpec& c = spec.controls[i];
        QFrame* frame = nullptr;
        if (c.range) {
            auto* range = new KvCompositeRangeSliderBoxed(this);
            if (spec.colour) {
                range->setSubControl(KvCompositeRangeSliderBoxed::ColorSamples, true);
                // The row index doubles as the channel number, 0 for red up to 3 for alpha.
                range->setColorType(static_cast<int>(i));
            }
            range->setEventHandler(this);
            range->setCaption(ui(c.captionId));
            range->setValueType(c.valueType);
            // The limits go in before the values, so the defaults are applied against the row's
            // own range, such as -1000 to 1000 for an offset.
            range->setMinMax(c.min, c.max);
            range->setLeftRight(c.left, c.right);
            frame = range;
        } else {
            auto* slider = new KvCompositeSliderBoxed(this);
            slider->setEventHandler(this);
            slider->setCaption(ui(c.captionId));
            slider->setValueType(c.valueType);
            slider->setMinMax(c.min, c.max);
            slider->setValue(c.left);
            frame = slider;
        }
        // Object names count from 1, so slider_1 is the control at index 0.
        frame->setObjectName(QStringLiteral("slider_%1").arg(i + 1));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        layout->addWidget(frame);
        // One push per row, in row order, keeps m_controls lined up with spec.controls, which
        // applyElement and indexOf_ depend on.
        m_controls.push_back(frame);
    }
    // Done after the loop, because updateSample_ returns early until all four channel sliders
    // exist.
    if (spec.colour) {
        updateColorSampleLeft();
        updateColorSampleRight();
    }
    m_updating = false;
}

QWidget* EffectEditorPageElement::control(int index) const
{
    // An index off the page, including the -1 of a failed search, gives null.
    return index >= 0 && index < static_cast<int>(m_controls.size()) ? m_controls[static_cast<size_t>(index)] : nullptr;
}

// Fills the sliders from the current element; with no element set they keep what they show.
void EffectEditorPageElement::applyElement()
{
    const KvEffectElementBase* element = getElement();
    if (!element)
        return;
    // The old flag is saved and restored, not simply cleared, so a call made while the page is
    // already updating does not reopen it to edits too early.
    const bool was = m_updating;
    m_updating = true;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        double left = 0, right = 0;
        m_spec.controls[i].read(*element, &left, &right);
        // The constructor makes only two kinds of slider, so a failed cast to the range kind means
        // the single one and the static_cast is valid.
        if (auto* range = qobject_cast<KvCompositeRangeSliderBoxed*>(m_controls[i]))
            range->setLeftRight(left, right);
        else
            static_cast<KvCompositeSliderBoxed*>(m_controls[i])->setValue(left);
    }
    m_updating = was;
}

// Writes into the element it is given, which need not be the one set on the page but must be of
// the same kind. It emits nothing and does not refresh the sliders.
bool EffectEditorPageElement::writeControl(KvEffectElementBase& element, int index, double left, double right) const
{
    if (index < 0 || index >= static_cast<int>(m_spec.controls.size()))
        return false;
    m_spec.controls[static_cast<size_t>(index)].write(element, left, right);
    return true;
}

int EffectEditorPageElement::indexOf_(QWidget* control) const
{
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i] == control)
            return static_cast<int>(i);
    // Tells the edit handlers that the control is not one of this page's, and they then emit
    // nothing.
    return -1;
}

void EffectEditorPageElement::onEditFinished(QWidget* control, double value)
{
    if (m_updating)
        return;
    const int index = indexOf_(control);
    // Takes one-value rows only; range rows report through the overload with two ends. On the
    // Basic page, finishing the interval slider at 12 emits changed(3, 12, 12).
    if (index >= 0 && !m_spec.controls[static_cast<size_t>(index)].range)
        emit changed(index, value, value);
}

void EffectEditorPageElement::onEditFinished(QWidget* control, double left, double right)
{
    // The swatches are refreshed ahead of the m_updating test, so they follow the sliders even
    // when the edit is not passed on.
    if (m_spec.colour) {
        updateColorSampleLeft();
        updateColorSampleRight();
    }
    if (m_updating)
        return;
    const int index = indexOf_(control);
    if (index >= 0 && m_spec.controls[static_cast<size_t>(index)].range)
        emit changed(index, left, right);
}

void EffectEditorPageElement::onLeftChanged(QWidget*, double)
{
    // Not held back by m_updating, so a callback that arrives while applyElement sets the sliders
    // still repaints the swatch.
    if (m_spec.colour)
        updateColorSampleLeft();
}

void EffectEditorPageElement::onRightChanged(QWidget*, double)
{
    if (m_spec.colour)
        updateColorSampleRight();
}

void EffectEditorPageElement::updateColorSampleLeft() { updateSample_(true); }

void EffectEditorPageElement::updateColorSampleRight() { updateSample_(false); }

void EffectEditorPageElement::updateSample_(bool left)
{
    // The null swatches of other pages are not reached thanks to this test. It also covers
    // callbacks during construction, before the fourth slider is in the list.
    if (!m_spec.colour || m_controls.size() < 4)
        return;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        auto* range = static_cast<KvCompositeRangeSliderBoxed*>(m_controls[static_cast<size_t>(i)]);
        const double span = range->getMax() - range->getMin();
        const double v = left ? range->getLeft() : range->getRight();
        // Scales each channel to the 0 to 1 that fromRgbF expects: 51 in a range of 0 to 255
        // becomes 0.2. An empty range gives 0 and so avoids a division by zero.
        c[i] = span > 0 ? static_cast<float>((v - range->getMin()) / span) : 0.0f;
    }
    (left ? m_sampleMin : m_sampleMax)->setColor(QColor::fromRgbF(c[0], c[1], c[2], c[3]));
}
