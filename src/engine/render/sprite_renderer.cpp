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
      .Field("tiling", &SpriteRenderer::tiling)
      .Within(-1000.f, 1000.f);  // each copy of the texture is a piece drawn every frame
}

}  // namespace dd
