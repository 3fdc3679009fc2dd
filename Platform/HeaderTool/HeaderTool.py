#!/usr/bin/env python3
"""The header tool: reads a module's headers and writes its reflection code.

Usage: HeaderTool.py --module M --package /Script/M --api M_API --root <module folder>
                     --output <folder> --headers <file listing one header per line>

Writes <Header>.generated.h for every listed header and <Module>.init.gen.cpp. Malformed input is
reported as `path:line: error: message` on standard error with exit code 1.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from HtErrors import FHeaderError  # noqa: E402
from HtHeaderWriter import FHeaderWriter  # noqa: E402
from HtModuleWriter import FModuleWriter  # noqa: E402
from HtParser import ParseHeaderText  # noqa: E402


def IncludePath(Root, Path):
	"""Headers are included by their path below Public/ when the module has one, else below the module."""
	Public = os.path.join(Root, 'Public')
	Base = Public if os.path.isdir(Public) and os.path.abspath(Path).startswith(os.path.abspath(Public) + os.sep) else Root
	return os.path.relpath(os.path.abspath(Path), os.path.abspath(Base)).replace(os.sep, '/')


def CheckUniqueNames(Headers):
	Seen = {}
	for Header in Headers:
		if Header.BaseName in Seen:
			raise FHeaderError(Header.Path, 1, "header name '%s' is also used by %s: header names must be unique in a module"
				% (Header.BaseName, Seen[Header.BaseName].Path))
		Seen[Header.BaseName] = Header
	Types = {}
	for Header in Headers:
		Declared = [(Enum.Name, Enum.Line) for Enum in Header.Enums]
		Declared += [(Struct.Name, Struct.Line) for Struct in Header.Structs]
		Declared += [(Class.Name, Class.Line) for Class in Header.Classes]
		Declared += [(Class.Interface.Name, Class.Interface.Line) for Class in Header.Classes if Class.bIsInterface]
		Declared += [(Delegate.Name, Delegate.Line) for Delegate in Header.Delegates if not Delegate.OwnerClass]
		for Name, Line in Declared:
			if Name in Types:
				OtherPath, OtherLine = Types[Name]
				raise FHeaderError(Header.Path, Line, "type '%s' is already declared at %s:%d" % (Name, OtherPath, OtherLine))
			Types[Name] = (Header.Path, Line)


def WriteIfChanged(Path, Text):
	try:
		with open(Path, 'r', encoding='utf-8') as File:
			if File.read() == Text:
				return False
	except OSError:
		pass
	Temporary = Path + '.tmp'
	with open(Temporary, 'w', encoding='utf-8', newline='\n') as File:
		File.write(Text)
	os.replace(Temporary, Path)
	return True


def ReadHeaderList(Path):
	with open(Path, 'r', encoding='utf-8') as File:
		return [Line.strip() for Line in File if Line.strip()]


def Run(Arguments):
	Headers = []
	for Path in ReadHeaderList(Arguments.headers):
		try:
			with open(Path, 'r', encoding='utf-8') as File:
				Text = File.read()
		except OSError as Error:
			raise FHeaderError(Path, 1, 'cannot read header: %s' % Error.strerror)
		except UnicodeDecodeError:
			raise FHeaderError(Path, 1, 'header is not UTF-8 text')
		Headers.append(ParseHeaderText(Path, IncludePath(Arguments.root, Path), Arguments.module, Text))
	CheckUniqueNames(Headers)
	os.makedirs(Arguments.output, exist_ok=True)
	HeaderWriter = FHeaderWriter(Arguments.module, Arguments.package, Arguments.api)
	Outputs = {}
	for Header in Headers:
		Outputs[Header.BaseName + '.generated.h'] = HeaderWriter.Write(Header)
	Outputs[Arguments.module + '.init.gen.cpp'] = FModuleWriter(Arguments.module, Arguments.package, Arguments.api).Write(Headers)
	for Name, Text in Outputs.items():
		WriteIfChanged(os.path.join(Arguments.output, Name), Text)
	# A header that left the module must not leave its generated header behind: the folder is on
	# the include path of every consumer, where a stale one would shadow the header's new module.
	for Name in os.listdir(Arguments.output):
		if Name.endswith(('.generated.h', '.init.gen.cpp')) and Name not in Outputs:
			os.remove(os.path.join(Arguments.output, Name))


def Main(Argv=None):
	Parser = argparse.ArgumentParser(description='Writes the reflection code of a module.')
	Parser.add_argument('--module', required=True)
	Parser.add_argument('--package', required=True)
	Parser.add_argument('--api', required=True)
	Parser.add_argument('--root', required=True)
	Parser.add_argument('--output', required=True)
	Parser.add_argument('--headers', required=True)
	Arguments = Parser.parse_args(Argv)
	try:
		Run(Arguments)
	except FHeaderError as Error:
		sys.stderr.write(str(Error) + '\n')
		return 1
	return 0


if __name__ == '__main__':
	sys.exit(Main())
