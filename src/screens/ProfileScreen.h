#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "frame/VareBehavior.h"
#include "ui/TextField.h"

// The "Profile" scene's controller: the player's name in a text field, the level and the lifetime
// totals; a changed name is stored once it passes the checks, a progress reset asks first and then
// opens the scene that carries Adonis; a control leads back to the menu.
class ProfileScreen : public VareBehavior {
public:
    static constexpr std::size_t kMaxNameLength = 16;  // characters

    tessel::Ref<TextField> nameField;
    tessel::Ref<tessel::Text> message;
    tessel::Ref<tessel::Text> levelValue, moneyValue, gamesValue, winsValue, earnedValue, roundsValue;
    tessel::Ref<tessel::Object> resetConfirmation;  // hidden until the reset control is pressed
    tessel::Color goodColor = tessel::Color::white();
    tessel::Color badColor = tessel::Color::white();

    // The key of the message that refuses the name: "name_empty" for a name of nothing but blanks,
    // "name_too_long" above kMaxNameLength characters; empty for a name that can be stored.
    static std::string NameProblem(const std::string& name);

    // Fills the field and the values from the profile.
    void Start() override;
    // Stores the field's name (without leading and trailing blanks) or tells why not.
    void SaveName();
    // The reset control: asks for confirmation.
    void AskReset();
    void CancelReset();
    // Confirmed: opens the reset scene ("Reset"), which puts the progress back and returns here.
    void ConfirmReset();
    // Opens the menu.
    void BackToMenu();

private:
    void Fill();
    void Tell(const std::string& key, bool good);
    void LoadOnce(const std::string& scene);
    bool leaving_ = false;
};
