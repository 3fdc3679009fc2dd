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
	if Block(Output, "Listen server") is not None:
		Fail("the default run must not start a network session", Result)


def PlayerFacts(Body):
	"""{(player, thing): description} from a client's replication block."""
	Facts = {}
	for Line in Body:
		Match = re.match(r"^(host|client \d+) (controller|pawn|player state): (.*)$", Line)
		if Match:
			Facts[(Match.group(1), Match.group(2))] = Match.group(3)
	return Facts


def CheckListenSession(Executable, NumClients, *Arguments):
	Result = Run(Executable, "-listen", *Arguments)
	if Result.returncode != 0:
		Fail("the launcher failed with %s" % (["-listen", *Arguments],), Result)
	Output = Result.stdout
	if Block(Output, "Effective settings") is None:
		Fail("the usual report must come before the network session", Result)

	Worlds = Block(Output, "Listen server with %d clients" % NumClients)
	if Worlds is None:
		Fail("no listen server block for %d clients" % NumClients, Result)
	Modes = dict(Line.split()[:2] for Line in Worlds if Line.startswith(("ServerWorld", "ClientWorld")))
	ExpectedModes = {"ServerWorld": "NM_ListenServer"}
	ExpectedModes.update({"ClientWorld%d" % Index: "NM_Client" for Index in range(NumClients)})
	if Modes != ExpectedModes:
		Fail("the worlds run as %s, expected %s" % (Modes, ExpectedModes), Result)
	Change = re.search(r"spawned TavrinDemoCrate with Health (\d+), .* set Health to (\d+)", "\n".join(Worlds))
	if not Change or Change.group(1) == Change.group(2):
		Fail("the server block does not say how the crate's Health changed", Result)
	Before, After = Change.group(1), Change.group(2)

	Players = ["host"] + ["client %d" % Index for Index in range(NumClients)]
	for Client in range(NumClients):
		Body = Block(Output, "Replicated to client %d (ClientWorld%d)" % (Client, Client))
		if Body is None:
			Fail("no replication block for client %d" % Client, Result)
		Facts = PlayerFacts(Body)
		Own = "client %d" % Client
		for Player in Players:
			Controller = Facts.get((Player, "controller"))
			Pawn = Facts.get((Player, "pawn"))
			State = Facts.get((Player, "player state"))
			if Player == Own:
				ExpectedController = "PlayerController, ROLE_AutonomousProxy"
				ExpectedPawn = "Pawn, ROLE_AutonomousProxy, locally controlled"
			else:
				# Another player's controller lives only on the server and that player's machine.
				ExpectedController = "not on this client"
				ExpectedPawn = "Pawn, ROLE_SimulatedProxy, not locally controlled"
			if Controller != ExpectedController or Pawn != ExpectedPawn:
				Fail("client %d has %s's controller as %r and pawn as %r" % (Client, Player, Controller, Pawn), Result)
			if State != "PlayerState, ROLE_SimulatedProxy":
				Fail("client %d has %s's player state as %r" % (Client, Player, State), Result)

		Crate = [Line for Line in Body if Line.startswith("crate: ")]
		Expected = "crate: TavrinDemoCrate, ROLE_SimulatedProxy, Health %s (notified 1 time, the last replaced %s)" % (After, Before)
		if Crate != [Expected]:
			Fail("client %d shows the crate as %s, expected %r" % (Client, Crate, Expected), Result)
		Bytes = [re.match(r"bytes sent: server to client (\d+) in (\d+) packets", Line) for Line in Body]
		Bytes = [Match for Match in Bytes if Match]
		if len(Bytes) != 1 or int(Bytes[0].group(1)) == 0 or int(Bytes[0].group(2)) == 0:
			Fail("client %d's connection reports no traffic from the server" % Client, Result)


def CheckListen(Executable):
	CheckListenSession(Executable, 2)


def CheckListenClients(Executable):
	CheckListenSession(Executable, 3, "-clients=3")


def CheckBadClientCount(Executable):
	for Count in ("0", "-1", "many", "17", ""):
		Result = Run(Executable, "-listen", "-clients=" + Count)
		if Result.returncode == 0:
			Fail("'-clients=%s' must stop the launcher" % Count, Result)
		if "the number of clients must be from 1 to 16" not in Result.stderr:
			Fail("the launcher does not say why '-clients=%s' is refused" % Count, Result)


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
		"Listen": CheckListen,
		"ListenClients": CheckListenClients,
		"BadClientCount": CheckBadClientCount,
	}
	Cases[sys.argv[2]](sys.argv[1])
