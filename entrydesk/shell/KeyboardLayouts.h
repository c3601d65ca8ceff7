#pragma once

namespace tolma::entry {

enum class KeyboardLayout { English, Russian };

/// Switches the keyboard between the English and the Russian layout: code
/// fields are typed in English, names in Russian.
class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    virtual void activate(KeyboardLayout layout) = 0;
};

/// The switcher of this session: the X keyboard's groups when both layouts
/// are configured there, otherwise one that does nothing.
KeyboardLayouts& keyboardLayouts();

} // namespace tolma::entry
