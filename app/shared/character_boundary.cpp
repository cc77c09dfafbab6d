/*
 * Moves a position onto a grapheme-cluster boundary found by Qt's boundary finder.
 */
#include "shared/character_boundary.h"

#include <QTextBoundaryFinder>

namespace tallymint {

qsizetype CharacterBoundary(const QString& text, qsizetype position, bool before) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(position);
  if (finder.isAtBoundary()) return position;
  const qsizetype boundary = before ? finder.toPreviousBoundary() : finder.toNextBoundary();
  // The finder gives -1 when no boundary lies that way, so the position stands.
  return boundary < 0 ? position : boundary;
}

}  // namespace tallymint
