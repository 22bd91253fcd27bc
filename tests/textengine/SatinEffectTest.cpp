/*
 * Covers the settings objects of a text effect: their defaults, when they report a change, and how
 * they copy from one another. A setter on the effect notifies its listener directly, while the
 * shadow, gradient and texture pass their changes up through the effect, and only while enabled.
 * Assign copies values between objects and raises a conversion error for a source outside the
 * settings family. The tests count notifications with Listened, so the number of calls matters as
 * much as the stored values.
 */
#include "textengine/SatinEffect.h"
#include "textengine/SatinMask.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace knot;

namespace {

// An effect whose notifications are counted.
struct Listened {
    // Declared ahead of the effect so that the counter is set before the effect exists. The
    // callback holds this object's address, so a Listened must stay where it was created.
    int notified = 0;
    TSatinEffect effect{[this](TSatinNotifyClass &) { ++notified; }};
};

QImage Tile(QRgb color)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(SatinEffect, StartsWithTheDocumentedDefaults)
{
    TSatinEffect e;
    EXPECT_EQ(e.Alpha(), 100);
    EXPECT_EQ(e.Blur(), 0);
    EXPECT_EQ(e.Angle(), 0);
    EXPECT_EQ(e.Noise(), 0);
    EXPECT_EQ(e.Spray(), 0);
    EXPECT_FALSE(e.Outline() || e.HorzMirror() || e.VertMirror());
    // The parts start switched off but already hold usable settings, so enabling one is enough to
    // see it.
    EXPECT_FALSE(e.Shadow().Enabled());
    EXPECT_EQ(e.Shadow().Blur(), 80);
    EXPECT_EQ(e.Shadow().Alpha(), 70);
    EXPECT_EQ(e.Shadow().Color(), TColor(4473924));
    EXPECT_EQ(e.Shadow().OffsetX(), 2);
    EXPECT_EQ(e.Shadow().OffsetY(), 2);
    EXPECT_FALSE(e.Gradual().Enabled());
    EXPECT_EQ(e.Gradual().Style(), satingsLeftToRight);
    EXPECT_EQ(e.Gradual().StartColor(), clWhite);
    EXPECT_EQ(e.Gradual().EndColor(), clBlack);
    EXPECT_FALSE(e.Texture().Enabled());
    EXPECT_EQ(e.Texture().Mode(), tmTiled);
    EXPECT_TRUE(e.Texture().Picture().Empty());
}

TEST(SatinEffect, SettersNotifyOnlyWhenTheValueChanges)
{
    // Each case sets a property to its current value, then to a new one.
    const std::vector<std::pair<const char *, std::function<void(TSatinEffect &, bool)>>> cases{
        {"Alpha", [](TSatinEffect &e, bool change) { e.SetAlpha(change ? 50 : 100); }},
        {"Blur", [](TSatinEffect &e, bool change) { e.SetBlur(change ? 10 : 0); }},
        {"Angle", [](TSatinEffect &e, bool change) { e.SetAngle(change ? -90 : 0); }},
        {"Noise", [](TSatinEffect &e, bool change) { e.SetNoise(change ? 200 : 0); }},
        {"Spray", [](TSatinEffect &e, bool change) { e.SetSpray(change ? 3 : 0); }},
        {"Outline", [](TSatinEffect &e, bool change) { e.SetOutline(change); }},
        {"HorzMirror", [](TSatinEffect &e, bool change) { e.SetHorzMirror(change); }},
        {"VertMirror", [](TSatinEffect &e, bool change) { e.SetVertMirror(change); }},
    };
    for (const auto &[name, set] : cases) {
        // A fresh object for each property keeps the counts independent: 0 after setting the
        // default, 1 after a new value, and still 1 when that value is repeated.
        Listened l;
        set(l.effect, false);
        EXPECT_EQ(l.notified, 0) << name;
        set(l.effect, true);
        EXPECT_EQ(l.notified, 1) << name;
        set(l.effect, true);
        EXPECT_EQ(l.notified, 1) << name;
    }
}

TEST(SatinEffect, SubObjectsNotifyTheEffectOnlyWhileEnabled)
{
    Listened l;
    // A reference to the effect's own shadow, so calls on it travel through the effect to the
    // listener.
    TSatinShadow &shadow = l.effect.Shadow();
    shadow.SetBlur(10); // disabled: nobody hears it
    EXPECT_EQ(l.notified, 0);
    // The value is stored even though nobody was told.
    EXPECT_EQ(shadow.Blur(), 10);
    shadow.SetEnabled(true); // switching on is heard although it was off
    EXPECT_EQ(l.notified, 1);
    shadow.SetOffsetX(-3);
    l.effect.Gradual().SetEnabled(true);
    l.effect.Gradual().SetStyle(satingsCenterToTopBottom);
    // One from switching the shadow on, then one each for the offset, the gradient's switch and
    // its style.
    EXPECT_EQ(l.notified, 4);
    shadow.SetEnabled(false); // switching off too
    EXPECT_EQ(l.notified, 5);
    shadow.SetEnabled(false);
    shadow.SetColor(clRed);
    // Neither call counts: the first repeats the current state, the second changes a disabled
    // object.
    EXPECT_EQ(l.notified, 5);
}

TEST(SatinEffect, TexturePictureNotifiesThroughItsOwnChangeWhenEnabled)
{
    Listened l;
    l.effect.Texture().Picture().SetGraphic(Tile(0xFF102030));
    EXPECT_EQ(l.notified, 0);
    l.effect.Texture().SetEnabled(true);
    l.effect.Texture().Picture().SetGraphic(Tile(0xFF405060));
    // One for switching the texture on and one for the second picture; the first picture was set
    // while it was off.
    EXPECT_EQ(l.notified, 2);
}

TEST(SatinEffect, SettingAShadowCopiesIntoTheOwnObjectAndAlwaysNotifies)
{
    Listened l;
    // The address is kept to show that SetShadow copies values into the existing object, so
    // references taken earlier stay valid.
    TSatinShadow *own = &l.effect.Shadow();
    TSatinShadow other;
    other.SetEnabled(true);
    other.SetAlpha(30);
    other.SetOffsetY(-5);
    l.effect.SetShadow(other);
    EXPECT_EQ(&l.effect.Shadow(), own);
    EXPECT_TRUE(own->Enabled());
    EXPECT_EQ(own->Alpha(), 30);
    EXPECT_EQ(own->OffsetY(), -5);
    // Three properties differ, yet the copy is reported once as a whole.
    EXPECT_EQ(l.notified, 1);
    l.effect.SetShadow(other); // nothing changed, still news
    EXPECT_EQ(l.notified, 2);
}

TEST(SatinEffect, AssignCopiesEverythingWithoutNotifyingButThePicture)
{
    TSatinEffect source;
    source.SetAlpha(40);
    source.SetBlur(20);
    source.SetAngle(135);
    source.SetNoise(9);
    source.SetSpray(4);
    source.SetOutline(true);
    source.SetVertMirror(true);
    source.Shadow().SetEnabled(true);
    source.Shadow().SetColor(clRed);
    // The gradient and texture are changed while disabled, which shows that their settings are
    // copied whether or not they are switched on.
    source.Gradual().SetEndColor(clYellow);
    source.Texture().SetMode(tmCenter);
    source.Texture().Picture().SetGraphic(Tile(0xFFABCDEF));

    Listened l;
    l.effect.Assign(source);
    EXPECT_EQ(l.notified, 0); // the texture is off: its picture change goes unheard
    const TSatinEffect &e = l.effect;
    EXPECT_EQ(e.Alpha(), 40);
    EXPECT_EQ(e.Blur(), 20);
    EXPECT_EQ(e.Angle(), 135);
    EXPECT_EQ(e.Noise(), 9);
    EXPECT_EQ(e.Spray(), 4);
    EXPECT_TRUE(e.Outline());
    EXPECT_FALSE(e.HorzMirror());
    EXPECT_TRUE(e.VertMirror());
    EXPECT_TRUE(e.Shadow().Enabled());
    EXPECT_EQ(e.Shadow().Color(), clRed);
    EXPECT_EQ(e.Gradual().EndColor(), clYellow);
    EXPECT_EQ(e.Texture().Mode(), tmCenter);
    EXPECT_EQ(e.Texture().Picture().Graphic().pixel(1, 1), 0xFFABCDEFu);

    // The target's texture is still off when this second Assign begins. Hearing the picture means
    // the enabled state is copied ahead of it.
    source.Texture().SetEnabled(true);
    l.effect.Assign(source);
    EXPECT_EQ(l.notified, 1); // an enabled texture hears its picture being assigned
}

TEST(SatinEffect, AssignAcrossTheFamilyCopiesWhatIsShared)
{
    TSatinGradual gradual;
    gradual.SetEnabled(true);
    gradual.SetStartColor(clRed);
    TSatinShadow shadow;
    // A gradient and a shadow share only the enabled state, so that is taken over while the
    // opacity keeps its default of 70.
    shadow.Assign(gradual);
    EXPECT_TRUE(shadow.Enabled());
    EXPECT_EQ(shadow.Alpha(), 70);

    TSatinEffect effect;
    shadow.Assign(effect); // an effect has no Enabled: nothing to copy, no error
    EXPECT_TRUE(shadow.Enabled());
}

TEST(SatinEffect, AssignFromAForeignObjectIsAConversionErrorAndChangesNothing)
{
    TSatinShadow shadow;
    shadow.SetAlpha(12);
    TSatinMask mask(nullptr);
    EXPECT_THROW(shadow.Assign(mask), SatinEConvertError);
    // The refusal comes before any value is written, so the earlier setting survives.
    EXPECT_EQ(shadow.Alpha(), 12);
    EXPECT_THROW(mask.Assign(shadow), SatinEConvertError);
}
