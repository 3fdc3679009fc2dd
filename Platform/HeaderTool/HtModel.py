"""What the parser learns about a module's reflected types, in the words the generators use."""

from dataclasses import dataclass, field


@dataclass
class FSpecifier:
	Key: str
	Value: object      # None, a string, or a list of FSpecifier for a group such as meta=(...)
	Line: int


@dataclass
class FPropertyDef:
	Name: str
	CppType: str
	Line: int
	ArrayDim: str = ''           # the declared dimension of a C array member
	Flags: list = field(default_factory=list)
	Meta: dict = field(default_factory=dict)
	RepNotify: str = ''
	Access: str = 'public'


@dataclass
class FParamDef:
	Name: str
	DeclType: str      # as written: const FString&
	StoredType: str    # as stored in the parameter block: FString
	Line: int
	Default: str = ''
	Flags: list = field(default_factory=list)
	Meta: dict = field(default_factory=dict)
	bCopyBack: bool = False   # written back to the caller's argument after an event call


@dataclass
class FFunctionDef:
	Name: str
	Line: int
	ReturnDecl: str = 'void'
	ReturnStored: str = ''     # empty for void
	Params: list = field(default_factory=list)
	Flags: list = field(default_factory=list)
	Meta: dict = field(default_factory=dict)
	Kind: str = 'native'       # native, nativeevent, implementableevent, remote
	bConst: bool = False
	bStatic: bool = False
	bValidate: bool = False
	Access: str = 'public'
	bDeclareImplementation: bool = False
	bDeclareValidate: bool = False


@dataclass
class FEnumDef:
	Name: str
	CppType: str
	CppForm: str               # EnumClass, Namespaced or Regular
	Line: int
	Underlying: str = ''
	Enumerators: list = field(default_factory=list)   # (Name, Meta)
	Meta: dict = field(default_factory=dict)
	bFlags: bool = False


@dataclass
class FStructDef:
	Name: str
	Line: int
	Super: str = ''
	BodyLine: int = 0
	Properties: list = field(default_factory=list)
	Meta: dict = field(default_factory=dict)
	Flags: list = field(default_factory=list)
	bNoExport: bool = False


@dataclass
class FInterfaceDef:
	"""The native I-class of an interface pair."""
	Name: str
	Line: int
	BodyLine: int = 0
	BodyMacro: str = 'GENERATED_BODY'
	Functions: list = field(default_factory=list)
	DeclaredNames: set = field(default_factory=set)


@dataclass
class FClassDef:
	Name: str
	Line: int
	Super: str = ''
	Interfaces: list = field(default_factory=list)   # names of the implemented I-classes
	BodyLine: int = 0
	BodyMacro: str = 'GENERATED_BODY'
	Properties: list = field(default_factory=list)
	Functions: list = field(default_factory=list)
	Meta: dict = field(default_factory=dict)
	Flags: list = field(default_factory=list)
	ConfigName: str = ''
	bObjectInitializerConstructor: bool = False
	bDefaultConstructor: bool = False
	bAnyConstructor: bool = False
	bNoExport: bool = False
	Interface: FInterfaceDef = None
	DeclaredNames: set = field(default_factory=set)

	@property
	def bIsInterface(self):
		return self.Interface is not None


@dataclass
class FDelegateDef:
	Name: str                  # FOnThing
	Line: int
	bMulticast: bool = True
	Params: list = field(default_factory=list)
	ReturnDecl: str = 'void'
	ReturnStored: str = ''
	OwnerClass: str = ''


@dataclass
class FHeaderDef:
	Path: str
	RelativePath: str          # include path below the module's include root
	BaseName: str
	FileId: str
	Enums: list = field(default_factory=list)
	Structs: list = field(default_factory=list)
	Classes: list = field(default_factory=list)
	Delegates: list = field(default_factory=list)
	FirstReflectedLine: int = 0

	@property
	def bHasReflectedTypes(self):
		return bool(self.Enums or self.Structs or self.Classes or self.Delegates)


def StripPrefix(Name):
	"""The engine names types without their C++ prefix: UTavrinSettings is TavrinSettings."""
	if len(Name) > 1 and Name[0] in 'UAFI' and Name[1].isupper():
		return Name[1:]
	return Name
