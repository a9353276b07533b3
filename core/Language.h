// The two languages of the dictionary, as far as a text must be read in the voice of its own.
#pragma once

namespace tarvesk {

enum class TLanguage { English, German };

} // namespace tarvesk
