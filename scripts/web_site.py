#!/usr/bin/env python3
"""Writes the game's static site: the browser build's program (dribble.js,
dribble.wasm, dribble.data) with the page of web/ around it, and the game's
icon (its vector art and the pictures the build drew of it). The page
learns each file's size (for its progress bar) and the service worker the
list of files to keep for offline play and the site's version (a hash of
every file), so a changed build is a new version.

usage: web_site.py BUILD_DIR SITE_DIR [--page DIR]
  --page DIR   the page's files from DIR instead of web/ (a test's own page)
"""
import hashlib
import json
import os
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = ["dribble.js", "dribble.wasm", "dribble.data"]
PAGE = ["index.html", "page.js", "sw.js", "manifest.webmanifest"]
ICON_SIZES = [192, 512]


def main():
    args = sys.argv[1:]
    page = os.path.join(ROOT, "web")
    if len(args) == 4 and args[2] == "--page":
        page = args[3]
    elif len(args) != 2:
        raise SystemExit(__doc__)
    build, site = args[0], args[1]
    sources = {name: os.path.join(build, name) for name in PROGRAM}
    sources.update({name: os.path.join(page, name) for name in PAGE})
    sources["icon.svg"] = os.path.join(ROOT, "assets", "sprites", "icon.svg")
    for size in ICON_SIZES:  # drawn by the build (cmake/web/Site.cmake)
        sources["icon-%d.png" % size] = os.path.join(build, "icon-%d.png" % size)
    for name, path in sources.items():
        if not os.path.isfile(path):
            raise SystemExit("web_site: %s is missing (%s)" % (name, path))
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    digest = hashlib.sha256()
    for name in sorted(sources):
        with open(sources[name], "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]
    sizes = {name: os.path.getsize(sources[name]) for name in PROGRAM}
    for name, path in sources.items():
        shutil.copyfile(path, os.path.join(site, name))
    fill(os.path.join(site, "index.html"), "/*DD_SITE*/{}", json.dumps({"version": version, "files": sizes}))
    offline = ["./"] + sorted(n for n in sources if n != "sw.js")
    fill(os.path.join(site, "sw.js"), "/*DD_VERSION*/", version)
    fill(os.path.join(site, "sw.js"), "/*DD_FILES*/[]", json.dumps(offline))
    print(version)


def fill(path, mark, text):
    with open(path, encoding="utf-8") as f:
        page = f.read()
    if mark not in page:
        raise SystemExit("web_site: %s has no %s" % (path, mark))
    with open(path, "w", encoding="utf-8") as f:
        f.write(page.replace(mark, text))


if __name__ == "__main__":
    main()
