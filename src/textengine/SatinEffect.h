/*
 * Holds the settings for drawing text with a shadow, gradient, texture and whole-text effects, and
 * reports edits to a listener. Plain setters go through Update, which stores the value and then
 * calls the virtual Changed, so a derived class can hold the event back. The effect owns one
 * shadow, one gradual and one texture and listens to them, which makes a single callback on the
 * effect enough to learn of edits at either level.
 */
#pragma once

#include "platform/Color.h"
#include "platform/PictureHolder.h"
#include "textengine/SatinPersistent.h"
#include "textengine/SatinTypes.h"

#include <functional>
#include <memory>

// The effect settings a TSatinFont reads at every drawing, and the chain of
// change notifications from a sub-object up to the effect. Setters notify only
// when the value changes; Assign copies fields without notifying.
namespace knot {

class TSatinNotifyClass;
using TSatinNotifyEvent = std::function<void(TSatinNotifyClass &Sender)>;

// Base of the settings classes. It adds one optional callback to the persistent base and leaves
// the decision whether to call it to the virtual Changed.
class TSatinNotifyClass : public TSatinPersistent {
public:
    explicit TSatinNotifyClass(TSatinNotifyEvent AOnChange = {}) : FOnChange(std::move(AOnChange)) {}
    // A copied callback would still point at the first object's listener, so settings travel
    // through Assign, which leaves FOnChange alone.
    TSatinNotifyClass(const TSatinNotifyClass &) = delete;
    TSatinNotifyClass &operator=(const TSatinNotifyClass &) = delete;

    QString ClassName() const override { return QStringLiteral("TSatinNotifyClass"); }
    void Assign(const TSatinPersistent &Source) override;
    // Tells OnChange, if one is set.
    virtual void Changed();
    // The callback an effect gives its sub-objects: the sender does not matter.
    virtual void ChildChanged(TSatinNotifyClass &Sender);

protected:
    // The value is stored before Changed runs, so a listener that reads the setting back sees the
    // new one. Setting an equal value does nothing, which also ends a loop where a listener writes
    // the same value again. Both arguments must have the same type, since T is deduced from each.
    template <class T> void Update(T &field, T value)
    {
        if (field != value) {
            field = value;
            Changed();
        }
    }
    // May be empty; Changed tests it before calling.
    TSatinNotifyEvent FOnChange;
};

// A switchable sub-object: silent while switched off, yet switching it on or
// off always notifies.
class TSatinEnabledClass : public TSatinNotifyClass {
public:
    using TSatinNotifyClass::TSatinNotifyClass;
    QString ClassName() const override { return QStringLiteral("TSatinEnabledClass"); }
    // Takes over the switch without notifying, even when that flips it.
    void Assign(const TSatinPersistent &Source) override;
    // Filters the event, not the edit: a value set while switched off is stored and applies once
    // the object is switched on.
    void Changed() override;

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

protected:
    // Off by default, so a new effect draws plain text until a sub-object is switched on.
    bool FEnabled = false;
};

// A second copy of the text mask in one colour, drawn before the text. Its blur is separate from
// the blur of the effect.
class TSatinShadow : public TSatinEnabledClass {
public:
    using TSatinEnabledClass::TSatinEnabledClass;
    QString ClassName() const override { return QStringLiteral("TSatinShadow"); }
    void Assign(const TSatinPersistent &Source) override;

    TSatinBlurStrength Blur() const { return FBlur; }
    void SetBlur(TSatinBlurStrength Value) { Update(FBlur, Value); }
    TSatinAlpha Alpha() const { return FAlpha; }
    void SetAlpha(TSatinAlpha Value) { Update(FAlpha, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Update(FColor, Value); }
    TSatinOffset OffsetX() const { return FOffsetX; }
    void SetOffsetX(TSatinOffset Value) { Update(FOffsetX, Value); }
    TSatinOffset OffsetY() const { return FOffsetY; }
    void SetOffsetY(TSatinOffset Value) { Update(FOffsetY, Value); }

private:
    TSatinBlurStrength FBlur = 80;
    // A percentage that is scaled by the effect's own alpha: 70 under an effect alpha of 50 blends
    // the shadow at 35.
    TSatinAlpha FAlpha = 70;
    TColor FColor = 4473924; // dark grey, 68 in each channel
    // Positive offsets move the shadow right and down. A negative one moves the text the other way
    // instead, so that both stay inside the measured rectangle.
    TSatinOffset FOffsetX = 2;
    TSatinOffset FOffsetY = 2;
};

// A two-colour run across the text box. The style picks the axis and the direction, and the
// centred styles have the start colour towards the middle and the end colour at both edges.
class TSatinGradual : public TSatinEnabledClass {
public:
    using TSatinEnabledClass::TSatinEnabledClass;
    QString ClassName() const override { return QStringLiteral("TSatinGradual"); }
    void Assign(const TSatinPersistent &Source) override;

    TSatinGradualStyle Style() const { return FStyle; }
    void SetStyle(TSatinGradualStyle Value) { Update(FStyle, Value); }
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value) { Update(FStartColor, Value); }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { Update(FEndColor, Value); }

private:
    TSatinGradualStyle FStyle = satingsLeftToRight;
    TColor FStartColor = clWhite;
    TColor FEndColor = clBlack;
};

class TSatinTexture : public TSatinEnabledClass {
public:
    // Declared here instead of inherited because it also hooks the picture's change event.
    explicit TSatinTexture(TSatinNotifyEvent AOnChange = {});
    QString ClassName() const override { return QStringLiteral("TSatinTexture"); }
    void Assign(const TSatinPersistent &Source) override;

    TSatinTextureMode Mode() const { return FMode; }
    void SetMode(TSatinTextureMode Value) { Update(FMode, Value); }
    // Changing the graphic of the picture notifies through PictureChanged.
    PictureHolder &Picture() { return FPicture; }
    const PictureHolder &Picture() const { return FPicture; }
    // Calls no Changed itself; the notification depends on the holder raising its OnChange.
    void SetPicture(const PictureHolder &Value) { FPicture.Assign(Value); }
    // Passes through the enabled filter, so a new graphic in a switched-off texture goes
    // unreported.
    void PictureChanged() { Changed(); }

private:
    PictureHolder FPicture;
    TSatinTextureMode FMode = tmTiled;
};

// The whole set of settings for one font. It has no switch of its own: zero or false turns a
// single effect off, and the three sub-objects carry their own switches.
class TSatinEffect : public TSatinNotifyClass {
public:
    explicit TSatinEffect(TSatinNotifyEvent AOnChange = {});
    QString ClassName() const override { return QStringLiteral("TSatinEffect"); }
    void Assign(const TSatinPersistent &Source) override;

    // The sub-objects are never replaced: the setters copy into them and notify.
    TSatinShadow &Shadow() { return *FShadow; }
    const TSatinShadow &Shadow() const { return *FShadow; }
    void SetShadow(const TSatinShadow &Value);
    TSatinGradual &Gradual() { return *FGradual; }
    const TSatinGradual &Gradual() const { return *FGradual; }
    void SetGradual(const TSatinGradual &Value);
    TSatinTexture &Texture() { return *FTexture; }
    const TSatinTexture &Texture() const { return *FTexture; }
    void SetTexture(const TSatinTexture &Value);

    TSatinAlpha Alpha() const { return FAlpha; }
    void SetAlpha(TSatinAlpha Value) { Update(FAlpha, Value); }
    TSatinBlurStrength Blur() const { return FBlur; }
    void SetBlur(TSatinBlurStrength Value) { Update(FBlur, Value); }
    TSatinAngle Angle() const { return FAngle; }
    void SetAngle(TSatinAngle Value) { Update(FAngle, Value); }
    std::uint8_t Noise() const { return FNoise; }
    void SetNoise(std::uint8_t Value) { Update(FNoise, Value); }
    TSatinSprayRange Spray() const { return FSpray; }
    void SetSpray(TSatinSprayRange Value) { Update(FSpray, Value); }
    bool Outline() const { return FOutline; }
    void SetOutline(bool Value) { Update(FOutline, Value); }
    bool HorzMirror() const { return FHorzMirror; }
    void SetHorzMirror(bool Value) { Update(FHorzMirror, Value); }
    bool VertMirror() const { return FVertMirror; }
    void SetVertMirror(bool Value) { Update(FVertMirror, Value); }

private:
    // In percent; 100 leaves the shadow's alpha unscaled.
    TSatinAlpha FAlpha = 100;
    TSatinBlurStrength FBlur = 0;
    // The constructor fills these three pointers and nothing resets them, so the accessors
    // dereference without a check.
    std::unique_ptr<TSatinGradual> FGradual;
    std::unique_ptr<TSatinShadow> FShadow;
    std::unique_ptr<TSatinTexture> FTexture;
    bool FOutline = false;
    std::uint8_t FNoise = 0;
    TSatinSprayRange FSpray = 0;
    // In whole degrees; the canvas font wants tenths, so the drawing code multiplies by 10.
    TSatinAngle FAngle = 0;
    bool FHorzMirror = false;
    bool FVertMirror = false;
};

} // namespace knot
