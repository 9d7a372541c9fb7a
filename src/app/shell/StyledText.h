// Texts for the toolkit's styled fields (an edit field with styling on: the detail
// text, the message windows, the About text). There a complete "<color #rgb>" or
// "</color>" tag is hidden and colours what follows it, so a text from outside (a
// name, a path, an expression, a message built from them) must never form one.
#pragma once
#include <string>
#include <string_view>

namespace styled_text {

// Styled text that shows `text` exactly as written, in the colour around it: every
// '<' is followed by an empty tag pair, which shows nothing and leaves the colour as
// it was, so that no '<' of `text` can begin a tag. Applied last, after any cut: a
// pair cut in two would show.
std::string AsWritten(std::string_view text);

}  // namespace styled_text
