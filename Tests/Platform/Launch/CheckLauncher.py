"""Runs the headless launcher the way a player would and checks what it reports.

Usage: CheckLauncher.py <launcher executable> <case>, run from the project root.
"""
import os
import re
import subprocess
import sys
import tempfile


def Run(Executable, *Arguments, Cwd=None):
	return subprocess.run([Executable, *Arguments], capture_output=True, text=True, timeout=120, cwd=Cwd)


def Fail(Message, Result):
	print(Message)
	print("--- stdout ---\n" + Result.stdout)
	print("--- stderr ---\n" + Result.stderr)
	sys.exit(1)


def Block(Output, Heading):
	"""The lines under the heading that starts with Heading, up to the next heading."""
	Lines = Output.splitlines()
	for Index, Line in enumerate(Lines):
		if Line.startswith("== " + Heading):
			Body = []
			for Next in Lines[Index + 1:]:
				if Next.startswith("== "):
					break
				if Next.strip():
					Body.append(Next.strip())
			return Body
	return None


def CheckDemo(Executable):
	Result = Run(Executable)
	if Result.returncode != 0:
		Fail("the launcher failed on the demonstration project", Result)
	Output = Result.stdout
	if "Project: TavrinBuildingDemo" not in Output:
		Fail("the project name is not the primary game module's", Result)

	Modules = Block(Output, "Loaded modules")
	if Modules is None:
		Fail("no module block", Result)
	Names = [re.sub(r"^\d+\.\s+", "", Line).split()[0] for Line in Modules]
	Expected = ["Core", "CoreUObject", "Engine", "TavrinBuilding", "TavrinDemo"]
	if Names != Expected:
		Fail("modules load as %s, expected %s" % (Names, Expected), Result)
	if "(game module)" not in Modules[-1]:
		Fail("the project's module is not marked as the game module", Result)

	Types = Block(Output, "Registered types of /Script/TavrinBuilding")
	if not Types or "class   TavrinSettings" not in Types:
		Fail("TavrinSettings is not among the plug-in's registered types", Result)
	Kinds = [Line.split()[0] for Line in Types]
	if Kinds != sorted(Kinds, key=["class", "struct", "enum"].index):
		Fail("types are not grouped by kind", Result)

	Settings = Block(Output, "Effective settings")
	if not Settings or not re.match(r"\(\d+ config properties\)", Settings[-1]):
		Fail("the settings block does not end with its property count", Result)
	Count = int(re.search(r"\d+", Settings[-1]).group(0))
	Values = [Line for Line in Settings if " = " in Line]
	if Count == 0 or len(Values) != Count:
		Fail("the settings block lists %d values for %d config properties" % (len(Values), Count), Result)


def CheckMissingProject(Executable):
	Result = Run(Executable, "-project=Tests/Platform/Launch/NoSuchProject.uproject")
	if Result.returncode == 0:
		Fail("a missing project must stop the launcher", Result)
	if "NoSuchProject.uproject' does not exist" not in Result.stderr:
		Fail("the launcher does not say which project is missing", Result)


def CheckUnlinkedModule(Executable):
	# The engine tests' fixture lists modules this executable does not contain.
	Result = Run(Executable, "-project=Tests/Platform/Engine/Fixture/TavrinFixture.uproject")
	if Result.returncode == 0:
		Fail("a project whose modules are not linked must stop the launcher", Result)
	if "module 'TavrinEngineTestTypes' is listed but not linked" not in Result.stderr:
		Fail("the launcher does not name the missing module", Result)


def CheckFoundFromElsewhere(Executable):
	# Started outside the project, the launcher finds it by the argument, or else from its own folder.
	Root = os.getcwd()
	Expected = "Project file: " + os.path.join(Root, "TavrinBuildingDemo.uproject")
	with tempfile.TemporaryDirectory() as Elsewhere:
		for Arguments in (["-project=" + Root], []):
			Result = Run(os.path.abspath(Executable), *Arguments, Cwd=Elsewhere)
			if Result.returncode != 0 or Expected not in Result.stdout:
				Fail("started from %s with %s, the launcher did not find %s" % (Elsewhere, Arguments, Root), Result)


if __name__ == "__main__":
	Cases = {
		"Demo": CheckDemo,
		"MissingProject": CheckMissingProject,
		"UnlinkedModule": CheckUnlinkedModule,
		"FoundFromElsewhere": CheckFoundFromElsewhere,
	}
	Cases[sys.argv[2]](sys.argv[1])
