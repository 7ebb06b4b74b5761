#pragma once
// DD_CATCHES marks a function that holds a try block. In the browser build
// only the functions named in cmake/web/catching.json can catch (a function
// able to catch calls through the page's slow exception trampolines, which in
// every frame's code cost the game most of its speed), so a marked function
// is never inlined into a caller that could not catch in its place. Rename
// or retype one and the build stops until the list names it again.
#if defined(DD_BROWSER)
#define DD_CATCHES [[gnu::noinline]]
#else
#define DD_CATCHES
#endif
