/*
 * Gives the ClassBuilder a text name and a member pointer for each SpriteRenderer field listed,
 * with every name spelled exactly like its member.
 */
#include "platform/fields.h"
#include "platform/render.h"

namespace dd {

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
  c.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("textureOffset", &SpriteRenderer::textureOffset)
      .Field("tiling", &SpriteRenderer::tiling);
}

}  // namespace dd
