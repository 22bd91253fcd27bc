/*
 * Copies effect settings between objects and passes change events up to the listener. A
 * sub-object's callback lands in the effect's ChildChanged and from there in the effect's own
 * callback, while a switched-off sub-object stops ordinary changes at its own Changed. Assign runs
 * the parent class's copy first, then takes the fields of its own class, and leaves the callbacks
 * as they were.
 */
#include "textengine/SatinEffect.h"

namespace knot {

void TSatinNotifyClass::Assign(const TSatinPersistent &Source)
{
    // Another notifying class is accepted with nothing copied at this level, so a gradual assigned
    // to a shadow hands over just its enabled switch.
    if (!dynamic_cast<const TSatinNotifyClass *>(&Source))
        TSatinPersistent::Assign(Source);
}

void TSatinNotifyClass::Changed()
{
    if (FOnChange)
        FOnChange(*this);
}

void TSatinNotifyClass::ChildChanged(TSatinNotifyClass &) { Changed(); }

void TSatinEnabledClass::Assign(const TSatinPersistent &Source)
{
    TSatinNotifyClass::Assign(Source);
    if (const auto *source = dynamic_cast<const TSatinEnabledClass *>(&Source))
        FEnabled = source->FEnabled;
}

void TSatinEnabledClass::Changed()
{
    if (FEnabled)
        TSatinNotifyClass::Changed();
}

void TSatinEnabledClass::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    // Bypasses the override above, which would stay silent on switching off because FEnabled is
    // already false by now.
    TSatinNotifyClass::Changed(); // switching on or off is news either way
}

void TSatinShadow::Assign(const TSatinPersistent &Source)
{
    TSatinEnabledClass::Assign(Source);
    if (const auto *source = dynamic_cast<const TSatinShadow *>(&Source)) {
        FBlur = source->FBlur;
        FAlpha = source->FAlpha;
        FColor = source->FColor;
        FOffsetX = source->FOffsetX;
        FOffsetY = source->FOffsetY;
    }
}

void TSatinGradual::Assign(const TSatinPersistent &Source)
{
    TSatinEnabledClass::Assign(Source);
    if (const auto *source = dynamic_cast<const TSatinGradual *>(&Source)) {
        FStyle = source->FStyle;
        FStartColor = source->FStartColor;
        FEndColor = source->FEndColor;
    }
}

TSatinTexture::TSatinTexture(TSatinNotifyEvent AOnChange) : TSatinEnabledClass(std::move(AOnChange))
{
    // The captured pointer stays valid because the holder is a member and the class cannot be
    // copied.
    FPicture.OnChange = [this] { PictureChanged(); };
}

void TSatinTexture::Assign(const TSatinPersistent &Source)
{
    TSatinEnabledClass::Assign(Source);
    if (const auto *source = dynamic_cast<const TSatinTexture *>(&Source)) {
        FMode = source->FMode;
        // The switch and mode are already the source's here, so an event raised by the holder is
        // filtered by the new enabled state.
        FPicture.Assign(source->FPicture);
    }
}

TSatinEffect::TSatinEffect(TSatinNotifyEvent AOnChange) : TSatinNotifyClass(std::move(AOnChange))
{
    const auto child = [this](TSatinNotifyClass &Sender) { ChildChanged(Sender); };
    FShadow = std::make_unique<TSatinShadow>(child);
    FGradual = std::make_unique<TSatinGradual>(child);
    FTexture = std::make_unique<TSatinTexture>(child);
}

void TSatinEffect::Assign(const TSatinPersistent &Source)
{
    TSatinNotifyClass::Assign(Source);
    const auto *source = dynamic_cast<const TSatinEffect *>(&Source);
    if (!source)
        return;
    FAlpha = source->FAlpha;
    FBlur = source->FBlur;
    FNoise = source->FNoise;
    FOutline = source->FOutline;
    FHorzMirror = source->FHorzMirror;
    FVertMirror = source->FVertMirror;
    FSpray = source->FSpray;
    FAngle = source->FAngle;
    // Copying into the existing sub-objects keeps references obtained from Shadow() valid and
    // leaves their callbacks in place.
    FShadow->Assign(*source->FShadow);
    FGradual->Assign(*source->FGradual);
    FTexture->Assign(*source->FTexture);
}

void TSatinEffect::SetShadow(const TSatinShadow &Value)
{
    // Copying a shadow is silent, so Changed has to follow; it fires even when the values are
    // equal or the shadow is off.
    FShadow->Assign(Value);
    Changed();
}

void TSatinEffect::SetGradual(const TSatinGradual &Value)
{
    FGradual->Assign(Value);
    Changed();
}

void TSatinEffect::SetTexture(const TSatinTexture &Value)
{
    FTexture->Assign(Value);
    Changed();
}

} // namespace knot
