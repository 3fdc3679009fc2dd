"""Keeps the plug-in and the game module to the engine's API where the compiler cannot.

The platform's own headers (Platform/Headless) are not on the plug-in's include path, and the
engine classes' test-only members are private, so the compiler refuses those. What it cannot refuse:
headers the engine does not have at that path but which a platform module might carry again (or
which the platform keeps public for its generated code), the deprecated movement flag, and build
files naming the platform's targets. This reads every source and build file below the given folders.

Usage: CheckEngineApi.py [--expect N] <project root> [folder ...]
Folders are relative to the project root (default: Plugins and Source) or absolute. With --expect,
the check succeeds when it finds exactly N problems (the fixture's way of proving every rule works).
"""
import os
import re
import sys

# Header -> where the engine declares what it holds, or why plug-in code must not include it.
NOT_IN_THE_ENGINE = {
	'Engine/DamageEvents.h': 'the engine declares the damage events in Engine/EngineTypes.h',
	'Engine/HitResult.h': 'the engine declares FHitResult in Engine/EngineTypes.h',
	'Engine/TimerHandle.h': 'the engine declares FTimerHandle in Engine/EngineTypes.h',
	'Engine/OverlapResult.h': 'the engine declares FOverlapResult in WorldCollision.h',
	'UObject/ContainerProperties.h': 'the engine declares the property classes in UObject/UnrealType.h',
	'UObject/ObjectReferenceProperties.h': 'the engine declares the property classes in UObject/UnrealType.h',
	'Internationalization/TextInspector.h': 'the engine declares FTextInspector in Internationalization/Text.h',
	'Delegates/DelegateSignatureImpl.h': 'the delegates come with Delegates/Delegate.h',
	'Engine/NetSerializationStructs.h': 'the quantised vectors come with Engine/NetSerialization.h',
	'UObject/PropertyFactory.h': 'it is the platform\'s header-tool runtime, which only generated code includes',
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
SOURCE_EXTENSIONS = ('.h', '.hpp', '.inl', '.cpp')


def PlatformOnlyHeaders(Root):
	"""Every header of the platform's own module, by the path code includes it with."""
	Public = os.path.join(Root, 'Platform', 'Headless', 'Public')
	Headers = {}
	for Folder, _, Files in os.walk(Public):
		for Name in Files:
			if Name.endswith('.h'):
				Path = os.path.relpath(os.path.join(Folder, Name), Public).replace(os.sep, '/')
				Headers[Path] = 'only the headless platform has it (Platform/Headless)'
	return Headers


def CheckFile(Path, Shown, Forbidden, Problems):
	with open(Path, 'r', encoding='utf-8', errors='replace') as File:
		Lines = File.read().splitlines()
	bSource = Path.endswith(SOURCE_EXTENSIONS)
	bBuildFile = Path.endswith(('CMakeLists.txt', '.cmake', '.Build.cs', '.Target.cs'))
	for Number, Line in enumerate(Lines, 1):
		if bSource:
			Match = INCLUDE.match(Line)
			if Match and Match.group(1) in Forbidden:
				Problems.append('%s:%d: includes %s: %s' % (Shown, Number, Match.group(1), Forbidden[Match.group(1)]))
			if re.search(r'\bbReplicateMovement\b', Line):
				Problems.append('%s:%d: names bReplicateMovement: use SetReplicatingMovement' % (Shown, Number))
		if bBuildFile and re.search(r'\bTavrinPlatform\w*', Line):
			Problems.append('%s:%d: names a platform target: name the engine modules (Core, Engine, ...) instead' % (Shown, Number))


def Main(Argv):
	Arguments = Argv[1:]
	Expected = None
	if Arguments[:1] == ['--expect'] and len(Arguments) >= 2:
		Expected = int(Arguments[1])
		Arguments = Arguments[2:]
	if not Arguments:
		sys.stderr.write(__doc__)
		return 2
	Root = os.path.abspath(Arguments[0])
	Folders = [os.path.join(Root, Folder) for Folder in (Arguments[1:] or ['Plugins', 'Source'])]
	Forbidden = dict(NOT_IN_THE_ENGINE)
	Forbidden.update(PlatformOnlyHeaders(Root))
	Problems = []
	Checked = 0
	for Top in Folders:
		Base = os.path.dirname(os.path.abspath(Top))
		for Folder, _, Files in os.walk(Top):
			for Name in sorted(Files):
				Path = os.path.join(Folder, Name)
				CheckFile(Path, os.path.relpath(Path, Base).replace(os.sep, '/'), Forbidden, Problems)
				Checked += 1
	for Problem in Problems:
		print(Problem)
	print('%d files checked, %d problems' % (Checked, len(Problems)))
	if Checked == 0:
		print('no files below %s' % ', '.join(Folders))
		return 1
	if Expected is not None:
		return 0 if len(Problems) == Expected else 1
	return 1 if Problems else 0


if __name__ == '__main__':
	sys.exit(Main(sys.argv))
