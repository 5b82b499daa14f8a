@echo off
rem Orvalen: juntar dados. Le os registros da pasta registro\ do estudo e grava as tabelas,
rem a planilha e o dicionario numa pasta nova dados-<data>-<hora>, na pasta do estudo.
rem O estudo e a pasta deste arquivo, quando ela tem registro\; senao a de ORVALEN_PASTA;
rem senao Documentos\Orvalen, a do programa instalado.
setlocal
set "estudo=%~dp0"
if not exist "%estudo%registro\" if defined ORVALEN_PASTA set "estudo=%ORVALEN_PASTA%\"
if not exist "%estudo%registro\" set "estudo=%USERPROFILE%\Documents\Orvalen\"
set "programa=%~dp0orvalen-dados.exe"
if not exist "%programa%" set "programa=%LOCALAPPDATA%\Programs\Orvalen\orvalen-dados.exe"
if not exist "%programa%" set "programa=%ProgramFiles%\Orvalen\orvalen-dados.exe"
if not exist "%estudo%registro\" (
    echo Nao ha pasta registro\ em "%estudo%": nada foi juntado.
    pause
    exit /b 1
)
cd /d "%estudo%"
"%programa%" registro
set resultado=%errorlevel%
echo.
pause
exit /b %resultado%
