"""Finds a pinned LLVM tool (clang-format, clang-tidy) of one major version:
another version formats and analyses otherwise."""
import shutil
import subprocess


def find(tool, major):
    """The path of TOOL-MAJOR, else of TOOL when it is of that major
    version; None when neither is."""
    for name in (f"{tool}-{major}", tool):
        path = shutil.which(name)
        if not path:
            continue
        out = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
        # "... clang-format version 14.0.6 ...", "... LLVM version 14.0.6 ..."
        words = out.split()
        if "version" in words:
            version = words[words.index("version") + 1]
            if version.split(".")[0] == str(major):
                return path
    return None
