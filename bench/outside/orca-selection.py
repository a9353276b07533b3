#!/usr/bin/env python3
"""What Orca says after `tarvesk --selection`, with the real screen reader.

Runs ../shared/tools/orca/orca_transcript.py (see its README) with a walk of its own: the program
starts, the focus goes to the translations list, then a word is put into the primary selection
(xsel) and `tarvesk --selection` runs, as a key bound in the desktop would; the German word
"Haus", then the English "street", then an empty selection. The transcript shows what Orca and
the program's voice said after each.

    python3 bench/outside/orca-selection.py --inst build/app --out build/orca-selection

The shared tool is copied into a scratch folder with this walk in place of its own; the shared
folder is not changed.
"""
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# shared/ beside the repository, or beside the folder of worktrees.
TOOL = next((t for t in (os.path.normpath(os.path.join(HERE, *[".."] * up, "shared", "tools", "orca"))
                         for up in (3, 4)) if os.path.isdir(t)), None)

WALK = r'''
def scenario(ses):
    """Words from another program, as a key bound to `tarvesk --selection` brings them."""
    import subprocess as sp
    ses.step("start", "program starts (Orca already running)", action=ses.start_app,
             until=r"Englisches Wort|Tarvesk", until_timeout=20)
    ses.step("away", "Tab into the translations list (the focus leaves the field)", keys="Tab")

    def lookup(word):
        def act():
            env = dict(ses.env, QT_QPA_PLATFORM="xcb")
            if word:
                sp.run(["xsel", "-p", "-i"], input=word.encode(), env=env, check=True)
            else:
                sp.run(["xsel", "-p", "-c"], env=env, check=True)
                sp.run(["xsel", "-b", "-c"], env=env, check=True)
            exe = os.path.join(ses.args.app_dir, "tarvesk")
            sp.run([exe, "--selection"], env=env, cwd=ses.args.app_dir, timeout=60,
                   stdout=sp.DEVNULL, stderr=sp.DEVNULL)
        return act

    ses.step("sel_de", "xsel 'Haus'; tarvesk --selection", action=lookup("Haus"),
             until=r"house", until_timeout=20)
    ses.step("sel_en", "xsel 'street'; tarvesk --selection", action=lookup("street"),
             until=r"Straße", until_timeout=20)
    ses.step("sel_none", "empty selection and clipboard; tarvesk --selection", action=lookup(""))


def expectations(steps):
    by = {s.key: s for s in steps}
    results = []

    def said(key):
        return heard(by[key]) if key in by else []

    def check(name, ok, evidence):
        results.append((name, bool(ok), evidence))

    f = by["sel_de"].focus or {}
    check("Haus: the focus is in the German field", f.get("name") == "Deutsches Wort", f)
    check("Haus: the field and the answer are heard",
          contains(said("sel_de"), "Deutsches Wort") and contains(said("sel_de"), "house"),
          said("sel_de"))
    f = by["sel_en"].focus or {}
    check("street: the focus is in the English field", f.get("name") == "Englisches Wort", f)
    check("street: the answer is heard", contains(said("sel_en"), "Straße"), said("sel_en"))
    check("empty selection: 'Keine Auswahl' is heard", contains(said("sel_none"), "Keine Auswahl"),
          said("sel_none"))
    return results

'''


def main():
    if not TOOL:
        sys.exit("orca-selection: shared/tools/orca not found beside the repository")
    work = tempfile.mkdtemp(prefix="orca-selection-")
    try:
        tool = os.path.join(work, "orca")
        shutil.copytree(TOOL, tool)
        script = os.path.join(tool, "orca_transcript.py")
        with open(script, encoding="utf-8") as f:
            text = f.read()
        marker = 'if __name__ == "__main__":'
        text = text.replace(marker, WALK + "\n" + marker, 1)
        with open(script, "w", encoding="utf-8") as f:
            f.write(text)
        return os.spawnv(os.P_WAIT, "/usr/bin/python3", ["python3", script] + sys.argv[1:])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
