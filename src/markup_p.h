// Internal to Ostrel, not API: markup in field values, told from plain text and stripped for display.
#pragma once

#include <QString>
#include <QStringView>

namespace Ostrel {

// Whether text looks like HTML: its first "<" opens a tag (a letter or "/" follows, with
// room for more), or, without one, an "&" starts an entity that closes within four
// characters ("&amp;", "&#39;").
bool looksLikeMarkup(QStringView text);

// markup without its tags: a line break for each <br>, nothing for any other tag (a "<"
// followed by a letter, "/", "!" or "?", up to the next ">"), and the character of each
// entity: &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric ones (&#39; &#x27;). A "<" that
// opens no tag, a tag left open and an unknown or invalid entity stay as written.
QString plainTextFromMarkup(QStringView markup);

} // namespace Ostrel
